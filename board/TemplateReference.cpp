/*
 * Ties a template name to its object: the constructor takes the object's own name, while Find
 * skips the registry for an empty name.
 */
#include "board/TemplateReference.h"

#include "core/Assistants/GameCore/Content.h"

TemplateReference::TemplateReference(engine::GameObject& prototype) : name(prototype.GetName()), item(prototype) {}

TemplateReference TemplateReference::Find(std::string_view templateName) {
    TemplateReference reference;
    reference.name = std::string(templateName);
    if (!templateName.empty())
        reference.item = Content::GetTemplate(templateName);
    return reference;
}
