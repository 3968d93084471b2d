#pragma once

#include "engine/base/Math.h"
#include "engine/base/Rect.h"
#include "engine/runtime/TypeInfo.h"

#include <string>
#include <utility>

/// Registers an `engine::Rect` member as a serialized field written [x, y, width, height].
/// Use it inside an `ENGINE_REGISTER` block, whose source includes "engine/data/FieldCodec.h".
class RectField {
public:
    template <class T>
    static void Add(engine::TypeBuilder<T>& type, std::string name, engine::Rect T::*member) {
        type.Property(
            std::move(name),
            [member](const T& self) {
                const engine::Rect& r = self.*member;
                return engine::Vector4(r.x, r.y, r.width, r.height);
            },
            [member](T& self, engine::Vector4 v) { self.*member = engine::Rect(v.x, v.y, v.z, v.w); });
    }
};
