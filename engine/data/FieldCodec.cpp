/*
 * Turns JSON values into floats, colours, rotations, component types and references, and writes
 * floats and colours back. The readers check the shape of a value before using it and report a
 * mismatch through the mapper's Fail, which they count on not to return. References are only
 * parsed here: the kind and name go into a pending record, which the calling codec completes and
 * defers.
 */
#include "engine/data/FieldCodec.h"

#include "engine/base/NumberText.h"
#include "engine/base/PathPart.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace engine::detail {
namespace {

Color ReadHexColor(const JsonMapper& in) {
    const std::string text = in.AsString();
    const bool shaped = (text.size() == 7 || text.size() == 9) && text[0] == '#';
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Channel i takes the digits at 1 + 2i and 2 + 2i: "#FF8000" gives 255/255, 128/255 and 0/255,
    // and alpha keeps its 1. A text of the wrong shape skips the loop and fails below.
    for (std::size_t i = 0; shaped && 1 + 2 * i < text.size(); ++i) {
        const int high = engine::HexDigitValue(text[1 + 2 * i]);
        const int low = engine::HexDigitValue(text[2 + 2 * i]);
        if (high < 0 || low < 0)
            in.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    if (!shaped)
        in.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    return {channels[0], channels[1], channels[2], channels[3]};
}

} // namespace

void ReadFloats(const JsonMapper& in, float* out, std::size_t count) {
    // The exact length matters because `out` is a caller's buffer with room for `count` floats.
    if (!in.IsArray() || in.Size() != count)
        in.Fail("expected an array of " + std::to_string(count) + " numbers");
    for (std::size_t i = 0; i < count; ++i)
        out[i] = in[i].AsFloat();
}

void WriteFloats(nlohmann::ordered_json& out, const float* values, std::size_t count) {
    out = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(JsonMapper::FloatAsJsonNumber(values[i]));
}

Quaternion ReadRotation(const JsonMapper& in) {
    if (in.IsArray() && in.Size() == 3) {
        float euler[3];
        ReadFloats(in, euler, 3);
        return EulerToQuaternion({euler[0], euler[1], euler[2]});
    }
    if (in.IsArray() && in.Size() == 4) {
        float xyzw[4];
        ReadFloats(in, xyzw, 4);
        // The constructor takes w first, while the data holds it last.
        const Quaternion q(xyzw[3], xyzw[0], xyzw[1], xyzw[2]);
        // Normalising a (near) zero quaternion gives NaN, which would spread through every
        // transform below it.
        const float lengthSquared = glm::dot(q, q);
        // The negated comparison also refuses a NaN length, which a plain `<` would let through.
        // The limit is on the squared length, so it stands for a length of 1e-6.
        if (!(lengthSquared >= 1e-12f))
            in.Fail("a rotation quaternion cannot be zero");
        // A unit quaternion is kept bit for bit, so that written rotations read back unchanged.
        return std::fabs(lengthSquared - 1.0f) <= 1e-6f ? q : glm::normalize(q);
    }
    in.Fail("expected [x, y, z] Euler angles in degrees or an [x, y, z, w] quaternion");
}

Color ReadColor(const JsonMapper& in) {
    if (in.IsArray()) {
        const std::size_t n = in.Size();
        if (n != 3 && n != 4)
            in.Fail("expected a colour [r, g, b] or [r, g, b, a]");
        // With three numbers the loop leaves alpha at 1, which is opaque.
        float rgba[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (std::size_t i = 0; i < n; ++i)
            rgba[i] = in[i].AsFloat();
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    if (in.IsObject()) {
        Color c;
        // Checked before any channel is read, so a misspelt key such as "alpha" is an error
        // instead of being silently ignored.
        for (const std::string& key : in.Keys())
            if (key != "r" && key != "g" && key != "b" && key != "a")
                in[key].Fail("unknown colour channel " + QuoteForLog(key));
        c.r = in["r"].AsFloat();
        c.g = in["g"].AsFloat();
        c.b = in["b"].AsFloat();
        if (const auto a = in.Find("a"))
            c.a = a->AsFloat();
        return c;
    }
    return ReadHexColor(in);
}

void WriteColor(nlohmann::ordered_json& out, const Color& c) {
    // All four channels are written, alpha included, in the object form that ReadColor accepts.
    out = nlohmann::ordered_json::object();
    out["r"] = JsonMapper::FloatAsJsonNumber(c.r);
    out["g"] = JsonMapper::FloatAsJsonNumber(c.g);
    out["b"] = JsonMapper::FloatAsJsonNumber(c.b);
    out["a"] = JsonMapper::FloatAsJsonNumber(c.a);
}

const TypeInfo& ReadComponentType(const JsonMapper& in) {
    const std::string typeName = in.AsString();
    const TypeInfo* type = TypeInfo::Find(typeName);
    if (!type)
        in.Fail(
            (TypeInfo::IsAmbiguous(typeName) ? "more than one class is registered as " : "unknown component type ") +
            QuoteForLog(typeName));
    // AssignReference compares this type with the components of a GameObject, so a type of another
    // sort could never match.
    if (!type->IsA(Component::StaticType()))
        in.Fail(QuoteForLog(typeName) + " is not a component type");
    return *type;
}

bool ReadReference(const JsonMapper& in, bool allowComponent, PendingReference& reference) {
    // Null leaves `reference` untouched, and the Ref codec then keeps its empty reference.
    if (in.IsNull())
        return false;
    if (!in.IsObject())
        in.Fail("expected null or a reference {\"prefab\"|\"path\"|\"scene\": ...}");
    // Counts the target keys: {"path": "a", "scene": "b"} gives 2 and {"component": "X"} alone
    // gives 0, and both are refused after the loop.
    int kinds = 0;
    for (const std::string& key : in.Keys()) {
        const JsonMapper value = in[key];
        if (key == "prefab" || key == "path" || key == "scene") {
            ++kinds;
            reference.kind = key == "prefab" ? ReferenceKind::Prefab
                             : key == "path" ? ReferenceKind::Path
                                             : ReferenceKind::Scene;
            reference.target = value.AsString();
            // Only a path may be empty; a prefab or scene needs a name.
            if (reference.target.empty() && reference.kind != ReferenceKind::Path)
                value.Fail("the name cannot be empty");
        } else if (key == "component") {
            // AssignReference ignores the component type when the target is a GameObject, so
            // accepting the key would drop it unnoticed.
            if (!allowComponent)
                value.Fail("a GameObject reference takes no \"component\"");
            reference.component = &ReadComponentType(value);
        } else {
            value.Fail("unknown key " + QuoteForLog(key) + " in a reference");
        }
    }
    if (kinds != 1)
        in.Fail("a reference names exactly one of \"prefab\", \"path\" and \"scene\"");
    reference.at = in.Pointer();
    return true;
}

} // namespace engine::detail
