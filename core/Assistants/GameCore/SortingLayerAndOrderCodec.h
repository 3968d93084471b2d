#pragma once

// The data form of SortingLayerAndOrder fields: {"layerID": "Chips", "order": 2}. The layer is
// named, since layer ids are handed out at run time; a number is taken as an id as it is.
// Include this only in source files: it brings the JSON library.

#include "engine/data/FieldCodec.h"
#include "engine/render/SortingLayers.h"

#include "core/Assistants/GameCore/SortingLayerAndOrder.h"

#include <string>

namespace engine {

template <>
struct FieldCodec<Tavrik::GameCore::SortingLayerAndOrder> : PlainCodec<Tavrik::GameCore::SortingLayerAndOrder> {
    static void Read(Tavrik::GameCore::SortingLayerAndOrder& out, const JsonMapper& in, FieldReadContext&) {
        if (!in.IsObject())
            in.Fail("expected {\"layerID\": layer name, \"order\": number}");
        out = {};
        for (const std::string& key : in.Keys()) {
            const JsonMapper value = in[key];
            if (key == "order") {
                out.order = value.AsInt();
            } else if (key == "layerID") {
                if (value.Json().is_string()) {
                    const std::string name = value.AsString();
                    const int id = SortingLayers::IdOf(name);
                    if (id < 0) {
                        std::string known;
                        for (const std::string& layer : SortingLayers::Names())
                            known += (known.empty() ? "" : ", ") + layer;
                        value.Fail("unknown sorting layer \"" + name + "\" (known: " + known + ")");
                    }
                    out.layerID = id;
                } else {
                    out.layerID = value.AsInt();
                }
            } else {
                value.Fail("unknown field \"" + key + "\" in SortingLayerAndOrder (known: layerID, order)");
            }
        }
    }
    static void Write(const Tavrik::GameCore::SortingLayerAndOrder& v, nlohmann::ordered_json& out,
                      const FieldWriteContext&) {
        out = nlohmann::ordered_json::object();
        const std::string& name = SortingLayers::NameOf(v.layerID);
        if (name.empty())
            out["layerID"] = v.layerID;
        else
            JsonMapper::WriteString(out["layerID"], name);
        out["order"] = v.order;
    }
};

} // namespace engine
