/*
 * Implements the non-template helpers: arithmetic on the eight directions, small vector math,
 * walks over the transform tree and name clean-up. The per-direction lookups share one constant
 * table read through Row, which answers any number outside 0..7 with a neutral row, while
 * RotateSide and ToAngle compute from the enumeration's number. The tree helpers go through child
 * count and index and hand out raw pointers, except DestroyChilds, which holds handles because its
 * targets can vanish midway. Nothing is stored between calls.
 */
#include "core/Assistants/GameCore/Utils.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Tavrik::GameCore {

namespace {

// One direction's grid step, its cosine and sine, and its split into a left/right and a top/bottom
// part; a straight direction has Null for the part it lacks.
struct SideRow {
    std::int32_t x;
    std::int32_t y;
    float cos;
    float sin;
    Side horizontal;
    Side vertical;
};

constexpr float d = Utils::sin45;

// Rows for Right .. BottomRight, in enumeration order.
constexpr std::array<SideRow, 8> sideTable{{
    {1, 0, 1.0f, 0.0f, Side::Right, Side::Null},
    {1, 1, d, d, Side::Right, Side::Top},
    {0, 1, 0.0f, 1.0f, Side::Null, Side::Top},
    {-1, 1, -d, d, Side::Left, Side::Top},
    {-1, 0, -1.0f, 0.0f, Side::Left, Side::Null},
    {-1, -1, -d, -d, Side::Left, Side::Bottom},
    {0, -1, 0.0f, -1.0f, Side::Null, Side::Bottom},
    {1, -1, d, -d, Side::Right, Side::Bottom},
}};

constexpr SideRow nullRow{0, 0, 0.0f, 0.0f, Side::Null, Side::Null};

// Any value outside Right..BottomRight (Null, or a cast from a bad number) reads the Null row.
const SideRow& Row(Side side) {
    // The enumeration's number is the table index, so the rows must stay in enumeration order.
    // Null is -1 and must be caught before the cast to an unsigned index.
    const auto index = static_cast<int>(side);
    if (index < 0 || index >= static_cast<int>(sideTable.size()))
        return nullRow;
    return sideTable[static_cast<std::size_t>(index)];
}

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

} // namespace

Side Utils::RotateSide(Side side, std::int32_t steps) {
    // Widened to 64 bits so that a steps value near the 32-bit limit cannot overflow the sum.
    const std::int64_t value = static_cast<std::int64_t>(static_cast<int>(side)) + steps;
    // The remainder keeps the dividend's sign: Right (0) turned by -3 gives -3, and adding 8 makes
    // it 5, BottomLeft.
    std::int64_t rotated = value % 8;
    if (rotated < 0)
        rotated += 8;
    return static_cast<Side>(rotated);
}

// Null does not stay Null here: -1 + 4 = 3, which is TopLeft. Test with IsNotNull first where that
// matters.
Side Utils::MirrorSide(Side side) { return RotateSide(side, 4); }

bool Utils::IsStraight(Side side) {
    return side == Side::Right || side == Side::Top || side == Side::Left || side == Side::Bottom;
}

std::int32_t Utils::X(Side side) { return Row(side).x; }

std::int32_t Utils::Y(Side side) { return Row(side).y; }

float Utils::Cos(Side side) { return Row(side).cos; }

float Utils::Sin(Side side) { return Row(side).sin; }

Side Utils::Horizontal(Side side) { return Row(side).horizontal; }

Side Utils::Vertical(Side side) { return Row(side).vertical; }

int2 Utils::ToInt2(Side side) { return {Row(side).x, Row(side).y}; }

// Right and Null both give 0, so the angle alone cannot tell them apart.
float Utils::ToAngle(Side side) {
    const auto index = static_cast<int>(side);
    if (index < 0 || index >= static_cast<int>(sideTable.size()))
        return 0.0f;
    return static_cast<float>(index) * 45.0f;
}

engine::Vector2 Utils::To2D(const engine::Vector3& v, Asix2 plane, bool inverse) {
    switch (plane) {
    case Asix2::XY:
        return inverse ? engine::Vector2(v.y, v.x) : engine::Vector2(v.x, v.y);
    case Asix2::XZ:
        return inverse ? engine::Vector2(v.z, v.x) : engine::Vector2(v.x, v.z);
    case Asix2::YZ:
        return inverse ? engine::Vector2(v.z, v.y) : engine::Vector2(v.y, v.z);
    }
    return {0.0f, 0.0f};
}

// Undoes To2D for the same plane and flag when z is the component that was dropped: (1, 2, 3) on
// XZ inverted gives (3, 1), and that with z = 2 gives (1, 2, 3) again.
engine::Vector3 Utils::To3D(const engine::Vector2& v, float z, Asix2 plane, bool inverse) {
    switch (plane) {
    case Asix2::XY:
        return inverse ? engine::Vector3(v.y, v.x, z) : engine::Vector3(v.x, v.y, z);
    case Asix2::XZ:
        return inverse ? engine::Vector3(v.y, z, v.x) : engine::Vector3(v.x, z, v.y);
    case Asix2::YZ:
        return inverse ? engine::Vector3(z, v.y, v.x) : engine::Vector3(z, v.x, v.y);
    }
    return {0.0f, 0.0f, 0.0f};
}

engine::Vector3 Utils::Scale(const engine::Vector3& v, float x, float y, float z) {
    return {v.x * x, v.y * y, v.z * z};
}

engine::Vector2 Utils::Rotate(const engine::Vector2& v, float angle) {
    // Single-precision angle, double-precision sine and cosine rounded to float.
    const float radians = angle * engine::Mathf::Deg2Rad;
    const auto cos = static_cast<float>(std::cos(static_cast<double>(radians)));
    const auto sin = static_cast<float>(std::sin(static_cast<double>(radians)));
    return {v.x * cos - v.y * sin, v.x * sin + v.y * cos};
}

float Utils::Angle(const engine::Vector2& v) {
    // The unsigned angle between (1, 0) and v, mirrored below the x axis.
    const float squaredLengths = v.x * v.x + v.y * v.y; // times |(1, 0)|^2 = 1
    // Vectors shorter than about 3.2e-8 count as having no direction; leaving here also prevents a
    // division by zero.
    if (squaredLengths < 1e-15f)
        return 0.0f;
    const auto denominator = static_cast<float>(std::sqrt(static_cast<double>(squaredLengths)));
    // Rounding can push the ratio slightly past 1, where acos would return NaN.
    const float cosine = std::clamp(v.x / denominator, -1.0f, 1.0f);
    float angle = static_cast<float>(std::acos(static_cast<double>(cosine))) * engine::Mathf::Rad2Deg;
    // acos covers only 0..180, so the lower half is mirrored: (0, -1) first gives 90, then 270.
    if (v.y < 0.0f)
        angle = 360.0f - angle;
    // A tiny angle below the axis rounds 360 - angle up to 360, which is the direction 0.
    return angle >= 360.0f ? 0.0f : angle;
}

bool Utils::DistanceIsMoreThen(const engine::Vector2& v, float distance) {
    // One component longer than distance already decides. This also settles a negative distance,
    // whose square would otherwise act like a positive one.
    if (std::fabs(v.x) > distance || std::fabs(v.y) > distance)
        return true;
    return v.x * v.x + v.y * v.y > distance * distance;
}

bool Utils::DistanceIsLessThen(const engine::Vector2& v, float distance) {
    if (std::fabs(v.x) > distance || std::fabs(v.y) > distance)
        return false;
    // The bound itself counts as inside: (3, 4) with distance 5 compares 25 <= 25 and gives true.
    return v.x * v.x + v.y * v.y <= distance * distance;
}

void Utils::DestroyChilds(engine::Transform& transform, bool immediate) {
    // Handles first: destroying at once changes the child list, and a child's OnDestroy may
    // destroy a sibling.
    std::vector<engine::Ref<engine::GameObject>> children;
    children.reserve(static_cast<std::size_t>(transform.childCount()));
    for (int i = 0; i < transform.childCount(); ++i)
        children.emplace_back(transform.GetChild(i).gameObject());
    for (const engine::Ref<engine::GameObject>& child : children) {
        // Looked up only now, since destroying an earlier child may have taken this one with it.
        engine::GameObject* object = child.Get();
        if (!object)
            continue;
        if (immediate)
            engine::DestroyImmediate(*object);
        else
            engine::Destroy(*object);
    }
}

namespace {

// Appends to out without clearing it, which lets AndAllChild put the node itself in first.
// Recursing right after each push gives parent-before-child order: A with child A1, then B, yields
// A, A1, B.
void CollectChildren(const engine::Transform& transform, bool all, std::vector<engine::Transform*>& out) {
    for (int i = 0; i < transform.childCount(); ++i) {
        engine::Transform& child = transform.GetChild(i);
        out.push_back(&child);
        if (all)
            CollectChildren(child, true, out);
    }
}

} // namespace

std::vector<engine::Transform*> Utils::AllChild(const engine::Transform& transform, bool all) {
    std::vector<engine::Transform*> result;
    CollectChildren(transform, all, result);
    return result;
}

std::vector<engine::Transform*> Utils::AndAllChild(engine::Transform& transform, bool all) {
    std::vector<engine::Transform*> result{&transform};
    CollectChildren(transform, all, result);
    return result;
}

void Utils::Reset(engine::Transform& transform) {
    // The quaternion takes its scalar part first, so (1, 0, 0, 0) is no rotation.
    transform.SetLocalRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    transform.SetLocalPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
    transform.SetLocalScale(engine::Vector3(1.0f, 1.0f, 1.0f));
}

engine::RectTransform* Utils::rect(const engine::Transform& transform) {
    return transform.GetComponent<engine::RectTransform>();
}

engine::Transform* Utils::GetChildByPath(const engine::Transform& transform, std::string_view path) {
    const engine::Transform* current = &transform;
    bool moved = false;
    std::size_t start = 0;
    // A trailing separator leaves start equal to the path's size; the final piece is then empty,
    // is skipped, and the break below ends the loop.
    while (start <= path.size()) {
        const std::size_t end = path.find_first_of("/\\", start);
        const std::string_view piece =
            path.substr(start, end == std::string_view::npos ? path.size() - start : end - start);
        if (!piece.empty()) {
            // The first child with a matching name is final, with no backtracking: "A/B" gives
            // null if the first A has no B, even when a second A has one.
            const engine::Transform* next = nullptr;
            for (int i = 0; i < current->childCount(); ++i) {
                engine::Transform& child = current->GetChild(i);
                if (child.gameObject().GetName() == piece) {
                    next = &child;
                    break;
                }
            }
            if (!next)
                return nullptr;
            current = next;
            moved = true;
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // Once moved is set, current came from GetChild as a non-const reference, so the cast only
    // removes the const added by this walk.
    return moved ? const_cast<engine::Transform*>(current) : nullptr;
}

std::string Utils::NameFormat(std::string_view name, std::string_view prefix, std::string_view suffix, bool addSpaces) {
    if (!prefix.empty() && name.substr(0, prefix.size()) == prefix)
        name.remove_prefix(prefix.size());
    // Tested on what the prefix left over, so the two cannot claim the same characters. The size
    // check keeps the unsigned subtraction from wrapping.
    if (!suffix.empty() && name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix)
        name.remove_suffix(suffix.size());
    return addSpaces ? NameFormat(name) : std::string(name);
}

std::string Utils::NameFormat(std::string_view name) {
    std::string result;
    result.reserve(name.size() + name.size() / 2);
    // Each capital is judged alone, so runs are split too: "UIPanel" becomes "U I Panel".
    for (std::size_t i = 0; i < name.size(); ++i) {
        // A capital gets a blank when some character other than a line break precedes it.
        if (i > 0 && IsCapital(name[i]) && name[i - 1] != '\n')
            result += ' ';
        result += name[i];
    }
    return result;
}

} // namespace Tavrik::GameCore
