#pragma once

// The data form of int2 fields: [x, y], two integers within 32 bits. Include this only in
// source files: it brings the JSON library.

#include "engine/data/FieldCodec.h"

#include "core/Assistants/GameCore/int2.h"

#include <cstdint>
#include <limits>
#include <string>

namespace engine {

template <>
struct FieldCodec<Tavrik::GameCore::int2> : PlainCodec<Tavrik::GameCore::int2> {
    static void Read(Tavrik::GameCore::int2& out, const JsonMapper& in, FieldReadContext&) {
        if (!in.IsArray() || in.Size() != 2)
            in.Fail("expected [x, y]");
        std::int32_t xy[2] = {0, 0};
        for (std::size_t i = 0; i < 2; ++i) {
            const std::int64_t v = in[i].AsInt64();
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
                in[i].Fail(std::to_string(v) + " is out of range for a 32-bit integer");
            xy[i] = static_cast<std::int32_t>(v);
        }
        out = {xy[0], xy[1]};
    }
    static void Write(const Tavrik::GameCore::int2& v, nlohmann::ordered_json& out, const FieldWriteContext&) {
        out = nlohmann::ordered_json::array({v.x, v.y});
    }
};

} // namespace engine
