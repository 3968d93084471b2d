/*
 * Creates floating score labels from a template. ShowScore filters and formats the number, then
 * Emit picks the template, copies it, places and dresses the copy and starts its animation. The
 * default template is kept in a shared weak reference.
 */
#include "board/Effects/ScoreEffect.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/Transform.h"

#include "board/Items/ItemColorUtils.h"
#include "core/Assistants/GameCore/Content.h"

#include <stdexcept>

ENGINE_REGISTER(ScoreEffect) { type.Field("label", &ScoreEffect::label); }

engine::Ref<ScoreEffect> ScoreEffect::mainReference;

void ScoreEffect::ShowScore(const engine::Vector3& position, int score, ItemColor color, float scale,
                            const ScoreEffect* reference) {
    if (score > 0)
        Emit(position, std::to_string(score), color, scale, reference);
}

ScoreEffect* ScoreEffect::Emit(const engine::Vector3& position, const std::string& score, ItemColor color, float scale,
                               const ScoreEffect* reference) {
    if (!reference) {
        // The registry is searched only when the cached reference no longer holds a template; a
        // template passed by the caller leaves the cache untouched.
        if (!mainReference)
            mainReference = engine::Ref<ScoreEffect>(Content::GetTemplate<ScoreEffect>());
        reference = mainReference.Get();
    }
    if (!reference)
        return nullptr;
    ScoreEffect* effect = nullptr;
    try {
        effect = Content::Emit<ScoreEffect>(reference);
    } catch (const std::invalid_argument& error) {
        // A rejected template is logged and reported as null, so callers of Emit must be ready for
        // null.
        engine::Log::Error(std::string("ScoreEffect: ") + error.what());
        return nullptr;
    }
    if (!effect)
        return nullptr;
    effect->transform().SetPosition(position);
    PutUnderBoard(effect->transform());
    // Set after the move under the board, so the scale is relative to the final parent.
    effect->transform().SetLocalScale({scale, scale, scale});
    // A colour that is not physical leaves the label as the template painted it.
    if (ItemColorUtils::IsPhysicalColor(color))
        effect->Repaint(color);
    effect->SetScore(score);
    effect->Play();
    return effect;
}

void ScoreEffect::SetScore(const std::string& score) {
    if (engine::TextMesh* text = label.Get())
        text->text = score;
}
