/*
 * Draws the blockers of a board through one shared mesh instead of one picture per piece. Each
 * piece offers to create the mesh during set-up, passing a function that collects the cells from
 * the level design.
 */
#include "board/Features/Blocker/UndeadBlocker.h"

#include "engine/data/FieldCodec.h"

#include "board/BoardSession.h"
#include "board/LevelDesign.h"
#include "board/SpecialRenderers/SlotRenderer.h"

#include <memory>
#include <string>
#include <vector>

ENGINE_REGISTER(UndeadBlocker) { type.Field("slotRenderer", &UndeadBlocker::slotRenderer); }

SharedMesh UndeadBlocker::renderer{"Blocker"};

void UndeadBlocker::OnSetupByContentInfo(Slot& /*slot*/, SlotContent& /*info*/) {
    const std::string templateName = gameObject().GetName();
    renderer.Emit(slotRenderer.Get(), true, [&templateName] {
        std::vector<Tavrik::GameCore::int2> cells;
        // Without a design the list stays empty; null slot entries are skipped.
        if (const std::shared_ptr<LevelDesign> design = BoardSession::Current().design())
            for (const std::shared_ptr<SlotSettings>& settings : design->slots)
                if (settings && settings->HasContent(templateName))
                    cells.push_back(settings->position);
        return cells;
    });
}

// A blocker writes nothing of its own, and Deserialize leaves the entry as it is.
void UndeadBlocker::Serialize(pugi::xml_node& /*element*/) const {}

void UndeadBlocker::Deserialize(const pugi::xml_node& /*element*/, SlotContent& /*entry*/) {}
