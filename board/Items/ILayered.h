#pragma once

/// A piece worn down layer by layer.
class ILayered {
public:
    virtual ~ILayered() = default;
    virtual int GetLayerCount() const = 0;
    virtual int layer() const = 0;
    virtual void SetLayer(int value) = 0;
    /// Called when a hit took layers and at least one is left.
    virtual void OnChangeLayer(int newLayer) = 0;
    /// The score of one lost layer.
    virtual int destroyLayerReward() const = 0;
};
