#pragma once

// Marker interfaces: they add no operations, a piece class lists them to say what it is.

/// Droppable by generators.
class IGenerated {
public:
    virtual ~IGenerated() = default;
};

/// Droppable by generators with a per-cell probability.
class IGeneratedWithProbability {
public:
    virtual ~IGeneratedWithProbability() = default;
};

/// Moved by a board shuffle.
class IShuffled {
public:
    virtual ~IShuffled() = default;
};

/// The default member of a family (the default chip gravity strategy, for one).
class IDefault {
public:
    virtual ~IDefault() = default;
};
