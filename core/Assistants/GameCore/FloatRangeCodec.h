#pragma once

// The data form of FloatRange fields: [min, max], or a single number for (v, v). Include this
// only in source files: it brings the JSON library.

#include "engine/data/FieldCodec.h"

#include "core/Assistants/GameCore/FloatRange.h"

namespace engine {

template <>
struct FieldCodec<Tavrik::GameCore::FloatRange> : PlainCodec<Tavrik::GameCore::FloatRange> {
    static void Read(Tavrik::GameCore::FloatRange& out, const JsonMapper& in, FieldReadContext&) {
        if (in.IsArray()) {
            if (in.Size() != 2)
                in.Fail("expected [min, max]");
            out = {in[0].AsFloat(), in[1].AsFloat()};
            return;
        }
        const float v = in.AsFloat();
        out = {v, v};
    }
    static void Write(const Tavrik::GameCore::FloatRange& v, nlohmann::ordered_json& out, const FieldWriteContext&) {
        out = nlohmann::ordered_json::array();
        JsonMapper::WriteFloat(out.emplace_back(), v.min);
        JsonMapper::WriteFloat(out.emplace_back(), v.max);
    }
};

} // namespace engine
