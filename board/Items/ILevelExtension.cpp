#include "board/Items/ILevelExtension.h"

#include "board/LevelExtensionInfo.h"
#include "board/LevelXmlReader.h"

ENGINE_REGISTER(ILevelExtension) {}

void ILevelExtension::Deserialize(const pugi::xml_node& element, LevelExtensionInfo& entry) {
    // A saved session is a document built in code: its places read 1:1.
    entry.Deserialize(element, LevelXmlReader({}, "saved session"));
}

void ILevelExtension::Serialize(pugi::xml_node& element) const {
    if (info)
        info->Serialize(element);
}
