// Fuzzes the reader of the match-three profile (the XML in the stored preference "currentUser").
//
// No text may crash, hang or leak; a refused text names a place inside it; and whatever is read
// writes back to XML that reads again into the same profile, written the same way.

#include "engine/base/Xml.h"
#include "engine/data/DataFolder.h"

#include "FuzzSupport.h"
#include "profile/Profile/CurrentUser.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz::QuietLog();
        // A fresh profile takes the install id, which lives in the data folder.
        engine::DataFolder::SetOverride(fuzz::MakeScratchFolder("bistro-fuzz"));
        return true;
    }();
    (void)ready;

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<CurrentUser> user;
    try {
        user = CurrentUser::Deserialize(input, "fuzz.xml");
    } catch (const engine::XmlError& e) {
        const engine::TextPosition at = e.Position();
        if (at.line < 1 || at.column < 1 || static_cast<std::size_t>(at.line) > size + 1 ||
            static_cast<std::size_t>(at.column) > size + 1)
            fuzz::Fail("position outside the text", std::string(input));
        return 0;
    }
    const std::string first = user->Serialize();
    std::shared_ptr<CurrentUser> again;
    try {
        again = CurrentUser::Deserialize(first, "written.xml");
    } catch (const engine::XmlError& e) {
        fuzz::Fail("written profile does not read back", first + "\n" + e.what());
    }
    if (again->Serialize() != first)
        fuzz::Fail("written profile does not read back the same", first);
    if (again->sessionCount != user->sessionCount)
        fuzz::Fail("session count differs after a round trip", first);
    return 0;
}
