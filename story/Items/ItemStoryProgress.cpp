#include "story/Items/ItemStoryProgress.h"

#include "engine/base/Log.h"

#include "profile/UserData/UserDataHandler.h"

namespace {

bool FlagSet(const std::string& key) {
    try {
        return UserDataHandler::GetInt(key, 0) == 1;
    } catch (const UserDataHandler::ConversionError& e) {
        engine::Log::Warning(std::string(e.what()) + "; read as 0");
        return false;
    }
}

} // namespace

bool ItemStoryProgress::HasController() { return false; }

std::optional<int> ItemStoryProgress::CurrentQuestId() { return std::nullopt; }

bool ItemStoryProgress::GetSpecialAnimPlayed(const std::string& key, const std::string& /*id*/) { return FlagSet(key); }

void ItemStoryProgress::SetSpecialAnimPlayed(const std::string& key) { UserDataHandler::SetInt(key, 1); }

bool ItemStoryProgress::GetItemAnimPlayed(const std::string& key) { return FlagSet(key + "ItemAnim"); }
