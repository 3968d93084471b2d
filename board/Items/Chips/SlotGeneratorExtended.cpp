/*
 * Drops chips from a weighted list of authored entries. Reading the level stores each case as XML
 * text in the content entry; the set-up parses those texts into `cases` and starts a coroutine
 * that sums the weights once and then calls `Check` at a fixed interval. `Check` chooses a case,
 * by weight in normal play, and `Spawn` copies its template, settles the colour, and attaches and
 * sets up the copy.
 */
#include "board/Items/Chips/SlotGeneratorExtended.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Xml.h"
#include "engine/data/FieldCodec.h"

#include "board/BoardSession.h"
#include "board/Items/Chips/SlotGenerator.h"
#include "board/Items/IChip.h"
#include "board/Items/IColored.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Slot.h"
#include "board/LevelParameter.h"
#include "board/LevelXmlReader.h"
#include "board/SlotContent.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/Utils.h"

#include <pugixml.hpp>

#include <exception>
#include <string>

ENGINE_REGISTER(SlotGeneratorExtended) { type.Field("delay", &SlotGeneratorExtended::delay); }

namespace {

std::shared_ptr<SlotContent> ReadCase(const std::string& text, const std::string& where) {
    pugi::xml_document document;
    engine::Xml::Parse(document, text, where);
    const LevelXmlReader reader(text, where);
    return SlotContent::Deserialize(document.document_element(), reader);
}

} // namespace

void SlotGeneratorExtended::OnSetupByContentInfo(Slot& cell, SlotContent& info) {
    // Cleared so that a second set-up does not double the cases.
    cases.clear();
    for (const std::shared_ptr<LevelParameter>& parameter : info.parameters) {
        const std::string where = "generator case \"" + parameter->name + "\" of " + cell.position.ToString();
        // Caught per case, so one unreadable text does not stop the others from loading.
        try {
            std::shared_ptr<SlotContent> content = ReadCase(parameter->Text, where);
            // Read before the push, which moves `content` away.
            const float weight = content->Item(weight_parameter).Float;
            cases.push_back(Case{std::move(content), weight});
        } catch (const std::exception& error) {
            engine::Log::Error(std::string("SlotGeneratorExtended: ") + error.what() + "; the case is skipped.");
        }
    }
    StartCoroutine(DropRoutine());
}

engine::Routine SlotGeneratorExtended::DropRoutine() {
    // Summed once, before the first wait: weights changed later would no longer match the range
    // `Check` draws from.
    sum = 0.0f;
    for (const Case& c : cases)
        sum += c.weight;
    for (;;) {
        co_yield engine::WaitForSeconds(delay);
        Check();
    }
}

// Takes each weight off the draw until nothing is left. With weights 1, 0 and 3, a draw of 2
// leaves 1 after the first case, stays 1 at the second and falls to -2 at the third, which is
// returned.
const SlotGeneratorExtended::Case* SlotGeneratorExtended::Pick(float r) const {
    const Case* lastWeighted = nullptr;
    for (const Case& c : cases) {
        r -= c.weight;
        if (c.weight > 0.0f)
            lastWeighted = &c;
        // The weight test matters for a draw of 0, which would otherwise land on a leading case of
        // weight 0.
        if (r <= 0.0f && c.weight > 0.0f)
            return &c;
    }
    return lastWeighted;
}

void SlotGeneratorExtended::Check() {
    BoardSession& session = BoardSession::Current();
    const Slot* cell = slot.Get();
    if (!session.sessionAssistantEnabled() || !cell || cell->chip() || cell->block() || ISlotContent::IsGravityLocked())
        return;
    if (session.GetMode() == PlayingMode::Wait)
        session.SetMode(PlayingMode::Gravity);
    if (session.GetMode() != PlayingMode::Gravity)
        return;

    // After the target is complete only cases naming the main chip count. They are chosen without
    // regard to weight and take a random physical colour instead of the authored one; with no such
    // case nothing drops.
    if (BoardSession::HasCurrent() && session.IsCompleteTarget()) {
        const IChip* main = SlotGenerator::MainChip();
        std::vector<const Case*> mains;
        for (const Case& c : cases)
            if (main && c.content->name == main->gameObject().GetName())
                mains.push_back(&c);
        if (mains.empty())
            return;
        const Case* chosen = Tavrik::GameCore::Utils::GetRandom(mains);
        Spawn(*chosen->content, Tavrik::GameCore::Utils::GetRandom(ItemColorUtils::physiscalColors));
        return;
    }
    if (const Case* chosen = Pick(engine::Random::Range(0.0f, sum)))
        Spawn(*chosen->content, ItemColor::Unknown);
}

void SlotGeneratorExtended::Spawn(const SlotContent& content, ItemColor color) {
    Slot* cell = slot.Get();
    if (!cell)
        return;
    const engine::Ref<Slot> cellRef(*cell);
    const ISlotContent* source = Content::GetTemplate<ISlotContent>(content.name);
    ISlotContent* copy = source ? Content::Emit<ISlotContent>(source) : nullptr;
    // Asked again through the reference, because making the copy can run other code, and a raw
    // pointer would not show that the cell is gone.
    cell = cellRef.Get();
    if (!copy || !cell)
        return;
    copy->gameObject().SetName(content.name);
    // The colour below is written into this clone, not into the case's entry, which later drops
    // read again.
    const std::shared_ptr<SlotContent> entry = content.Clone();
    if (const IColored* asColored = copy->colored()) {
        // A template that does not count as coloured, with no "color" in its entry, is left
        // without a colour parameter.
        if (ItemColorUtils::IsColored(asColored->color()) || entry->HasParameter("color")) {
            LevelParameter& parameter = entry->Item("color");
            if (color != ItemColor::Unknown) {
                parameter.ItemColor = color;
            } else {
                const InsertionOrderedMap<ItemColor, ItemColor> mask = BoardSession::Current().colorMask();
                // If the mask maps the authored colour to another, the chip drops in that other
                // one. A colour that is not physical or not in the mask falls through to the
                // random choice.
                const ItemColor* mapped =
                    ItemColorUtils::IsPhysicalColor(parameter.ItemColor) ? mask.Find(parameter.ItemColor) : nullptr;
                if (mapped) {
                    parameter.ItemColor = *mapped;
                } else {
                    // Collects the mask's values with repeats, so a colour that two keys map to is
                    // twice as likely. An empty mask leaves the entry's colour alone.
                    std::vector<ItemColor> colors;
                    for (const auto& [key, value] : mask)
                        colors.push_back(value);
                    if (!colors.empty())
                        parameter.ItemColor = Tavrik::GameCore::Utils::GetRandom(colors);
                }
            }
        }
    }
    copy->transform().SetPosition(cell->transform().position());
    cell->AttachContent(copy);
    copy->transform().SetParent(&cell->transform(), true);
    copy->slot = cellRef;
    copy->slotContent = entry;
    // Comes last because a set-up may read `slot`, as the generators' own does.
    if (auto* needsSetup = dynamic_cast<INeedToBeSetup*>(copy))
        needsSetup->OnSetupByContentInfo(*cell, *entry);
}

void SlotGeneratorExtended::Serialize(pugi::xml_node& element) const {
    for (const Case& c : cases) {
        SlotContent written(*c.content);
        // The copied entry gets parameters of its own, so that writing the weight does not change
        // those of the live case.
        written.parameters = LevelParameter::CloneAll(c.content->parameters);
        written.Item(weight_parameter).Float = c.weight;
        written.Serialize(element, "case");
    }
}

void SlotGeneratorExtended::Deserialize(const pugi::xml_node& element, SlotContent& entry) {
    int index = 0;
    for (const pugi::xml_node child : element.children("case")) {
        ++index;
        // Numbered from 1 to keep the keys distinct; the set-up uses the key only to name the case
        // in its messages.
        entry.Item("case" + std::to_string(index)).Text = engine::Xml::ToText(child);
    }
}
