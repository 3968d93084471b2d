/*
 * Converts MaterialProperties to and from JSON, with one group per kind of value. Read checks each
 * group's key and shape before it reads the names inside, then stores each value in the map of
 * that kind. Write walks the same maps and creates a group when it meets the first value for it.
 */
#pragma once

// The data form of a renderer's material values, for serialized fields of type
// MaterialProperties. Include this only in source files: it brings the JSON library.
//
//     {"textures": {"_MainTex": "cell_light"}, "colors": {"_Color": "#FFFFFF"},
//      "floats": {"_Hue": 30}, "textureScales": {"_MainTex": [2, 2]}, "vectors": {"_Size": [1, 1, 0, 0]}}
//
// Every key is optional; an unknown key is an error naming the JSON pointer.

#include "engine/data/FieldCodec.h"
#include "engine/render/DrawList.h"

namespace engine {

template <>
struct FieldCodec<MaterialProperties> : PlainCodec<MaterialProperties> {
    static void Read(MaterialProperties& out, const JsonMapper& in, FieldReadContext&) {
        if (!in.IsObject())
            in.Fail("expected an object of material values (floats, colors, textures, textureScales, vectors)");
        // Starting from a fresh value makes the data replace the material as a whole: names held
        // in `out` before and absent from the JSON are gone afterwards.
        out = MaterialProperties{};
        for (const std::string& key : in.Keys()) {
            const JsonMapper group = in[key];
            // Checked before the loop over names, so an unknown key fails even when its group is
            // empty, and the last else below can only mean textureScales.
            if (key != "floats" && key != "colors" && key != "textures" && key != "textureScales" && key != "vectors")
                group.Fail("unknown material key \"" + key +
                           "\" (known: floats, colors, textures, textureScales) and \"vectors\"");
            if (!group.IsObject())
                group.Fail("expected an object of names to values");
            for (const std::string& name : group.Keys()) {
                const JsonMapper value = group[name];
                if (key == "floats") {
                    out.floats[name] = value.AsFloat();
                } else if (key == "colors") {
                    out.colors[name] = detail::ReadColor(value);
                } else if (key == "textures") {
                    out.textures[name] = value.AsString();
                } else if (key == "vectors") {
                    float xyzw[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                    detail::ReadFloats(value, xyzw, 4);
                    out.vectors[name] = Vector4(xyzw[0], xyzw[1], xyzw[2], xyzw[3]);
                } else {
                    float xy[2] = {1.0f, 1.0f};
                    detail::ReadFloats(value, xy, 2);
                    out.textureScales[name] = Vector2(xy[0], xy[1]);
                }
            }
        }
    }
    static void Write(const MaterialProperties& v, nlohmann::ordered_json& out, const FieldWriteContext&) {
        // Assigning an object first makes a material without values come out as {}. Indexing
        // creates a group on first use, so an empty map leaves no key, and ordered_json keeps the
        // groups in the order of these loops.
        out = nlohmann::ordered_json::object();
        for (const auto& [name, value] : v.floats)
            JsonMapper::WriteFloat(out["floats"][name], value);
        for (const auto& [name, value] : v.colors)
            detail::WriteColor(out["colors"][name], value);
        for (const auto& [name, value] : v.textures)
            JsonMapper::WriteString(out["textures"][name], value);
        for (const auto& [name, value] : v.textureScales) {
            const float xy[2] = {value.x, value.y};
            detail::WriteFloats(out["textureScales"][name], xy, 2);
        }
        for (const auto& [name, value] : v.vectors) {
            const float xyzw[4] = {value.x, value.y, value.z, value.w};
            detail::WriteFloats(out["vectors"][name], xyzw, 4);
        }
    }
};

} // namespace engine
