/*
 * Switches an image by the star test that ScoreStar also uses, once per enable.
 */
#include "match/UI/StarImageActivator.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Image.h"

#include "match/UI/ScoreStar.h"

ENGINE_REGISTER(StarImageActivator) {
    type.Field("starType", &StarImageActivator::starType)
        .Field("fromCurrentScore", &StarImageActivator::fromCurrentScore)
        .Field("image", &StarImageActivator::image);
}

void StarImageActivator::Awake() {
    if (!image)
        image = gameObject().GetComponent<engine::Image>();
}

void StarImageActivator::OnEnable() {
    // Only the Image is switched, not its object: this component may sit on that same object and
    // would go inactive with it.
    if (engine::Image* img = image.Get())
        img->SetEnabled(ScoreStar::IsFilled(starType, fromCurrentScore));
}
