/*
 * Passes a call made by name on to the one callback that was installed last.
 */
#include "story/Items/GenericOperation.h"

#include "engine/data/FieldCodec.h"

ENGINE_REGISTER(GenericOperation) { type.Method("DoIt", &GenericOperation::DoIt); }

void GenericOperation::DoIt() { m_OnDoIt.Raise(); }

void GenericOperation::ReplaceListners(std::function<void()> action) { m_OnDoIt.Set(std::move(action)); }
