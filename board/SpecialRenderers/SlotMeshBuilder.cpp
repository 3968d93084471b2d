/*
 * Lays out one quad per cell and frames the outline of the group with strips and corner pieces.
 * Builder records which neighbours each cell has, makes faces with shared corner points, lists the
 * open sides and corners as borders, pulls the outline in by the offsets, and only then hangs the
 * frame pieces on the moved points. The steps share arrays linked by index: faces[i] belongs to
 * cells[i] until Write sorts the faces, so that sort has to stay last. SlotFrame supplies the
 * sizes, in cells, and the texture rectangles.
 */
#include "board/SpecialRenderers/SlotMeshBuilder.h"

#include "engine/render/Mesh.h"

#include "board/SpecialRenderers/LatticeIndex.h"
#include "core/Assistants/GameCore/Utils.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

using Tavrik::GameCore::int2;
using Tavrik::GameCore::Side;
using Tavrik::GameCore::Utils;

namespace {

using engine::Vector2;
using engine::Vector3;

struct Cell {
    std::int64_t x = 0, y = 0;
    // Sorting by this key puts upper rows first and runs left to right within a row: (3, 2) has
    // -197 and comes before (0, 1) with -100. Rows stay apart while the cells span at most 100
    // columns.
    std::int64_t key = 0; // x - 100 y
    unsigned near = 0;    // bit per Side: another drawn cell lies there
};

// A quad of four point indices: a cell's face, a strip or a corner piece.
struct Face {
    std::int64_t key = 0;
    int bl = 0, br = 0, tl = 0, tr = 0;
};

struct Point {
    Vector3 position;
    Vector2 uv2{-1.0f, 0.0f}; // cell faces keep (-1, 0): drawn from the tiled texture
};

// One piece of the frame still to be made: a strip for a straight side, a corner piece for a
// slanted one. The side is the direction from the cell, or from the point of an added inner
// corner, towards the empty place.
struct Border {
    int cell = -1; // -1: an inner corner added for a diagonal contact; it has only `point`
    Side side = Side::Null;
    bool outer = false;
    int point = -1; // slanted sides: the face's corner point in that direction
    std::int64_t key = 0;
};

bool Has(unsigned near, Side side) { return ((near >> static_cast<unsigned>(side)) & 1u) != 0; }
unsigned Bit(Side side) { return 1u << static_cast<unsigned>(side); }

// Returns a reference so the caller can also replace the index; a side not listed answers with the
// bottom right corner.
int& CornerOf(Face& face, Side side) {
    switch (side) {
    case Side::TopRight:
        return face.tr;
    case Side::TopLeft:
        return face.tl;
    case Side::BottomLeft:
        return face.bl;
    default:
        return face.br;
    }
}

// The two points of a face's edge on a straight side.
void EdgeOf(const Face& face, Side side, int& p, int& q) {
    switch (side) {
    case Side::Right:
        p = face.br, q = face.tr;
        break;
    case Side::Top:
        p = face.tl, q = face.tr;
        break;
    case Side::Left:
        p = face.bl, q = face.tl;
        break;
    default:
        p = face.bl, q = face.br;
        break;
    }
}

// Does one build: the arrays start empty and are never reset, so each mesh needs a new Builder.
// The cell list and the frame are held by reference and must outlive it.
class Builder {
public:
    Builder(const std::vector<int2>& list, float spacing, const SlotFrame& settings)
        : input(list), s(spacing), frame(settings) {}

    void Run(engine::Mesh& out) {
        MakeCells();
        MakeFaces();
        // Has to come before MakeBorders, which reads the neighbour bits this step clears.
        // AnyOffset asks for a positive value and NoOffset for all zeros, so with negative offsets
        // alone neither diagonal step runs.
        if (frame.AnyOffset())
            SplitDiagonalContacts();
        MakeBorders();
        if (frame.NoOffset())
            AddDiagonalInnerCorners();
        // Needs the finished borders to know which edges are open, and must come before the frame
        // pieces, which take their places from the moved points.
        ApplyOffsets();
        MakeCornerPieces();
        MakeStrips();
        Write(out);
    }

private:
    void MakeCells() {
        // Reads the first cell without a test, so the list must not be empty; Build returns early
        // for an empty one.
        std::int64_t minX = input[0].x, maxX = input[0].x, minY = input[0].y, maxY = input[0].y;
        for (const int2& c : input) {
            minX = std::min<std::int64_t>(minX, c.x);
            maxX = std::max<std::int64_t>(maxX, c.x);
            minY = std::min<std::int64_t>(minY, c.y);
            maxY = std::max<std::int64_t>(maxY, c.y);
        }
        cellAt.Reset(minX, minY, maxX, maxY, input.size());
        // Corner points sit on the lattice one past the cells' box.
        pointAt.Reset(minX, minY, maxX + 1, maxY + 1, input.size());
        cells.resize(input.size());
        for (std::size_t i = 0; i < input.size(); ++i) {
            int& slot = cellAt.At(input[i].x, input[i].y);
            if (slot < 0)
                slot = static_cast<int>(i); // a repeated position answers with its first cell
        }
        // A second pass, because a neighbour may stand later in the list: every position must be
        // in cellAt before the lookups start.
        for (std::size_t i = 0; i < input.size(); ++i) {
            Cell& c = cells[i];
            c.x = input[i].x;
            c.y = input[i].y;
            c.key = c.x - 100 * c.y;
            for (const Side side : Utils::allSides)
                if (cellAt.Find(c.x + Utils::X(side), c.y + Utils::Y(side)) >= 0)
                    c.near |= Bit(side);
        }
    }

    // Gives faces that meet at a lattice corner the same point index, so moving it moves them
    // together. Cells (0, 0) and (1, 0) share the points at (1, 0) and (1, 1) and need 6 points,
    // not 8.
    int SharedPoint(std::int64_t x, std::int64_t y) {
        int& slot = pointAt.At(x, y);
        if (slot < 0)
            slot = NewPoint(Vector3(static_cast<float>(x) * s, static_cast<float>(y) * s, 0.0f));
        return slot;
    }

    int NewPoint(Vector3 position) {
        points.push_back({position, Vector2(-1.0f, 0.0f)});
        return static_cast<int>(points.size()) - 1;
    }

    void MakeFaces() {
        faces.reserve(cells.size() * 2);
        for (const Cell& c : cells) {
            Face f;
            f.key = c.key;
            f.bl = SharedPoint(c.x, c.y);
            f.br = SharedPoint(c.x + 1, c.y);
            f.tl = SharedPoint(c.x, c.y + 1);
            f.tr = SharedPoint(c.x + 1, c.y + 1);
            // One face per cell in the same order; later steps reach a cell's face by the cell's
            // index.
            faces.push_back(f);
        }
    }

    // With an offset, two cells that touch only at a corner are framed apart: the lower one
    // gets its own copy of the shared corner and they stop being neighbours.
    void SplitDiagonalContacts() {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            Cell& c = cells[i];
            // Only the upward diagonals are tested, so the lower cell handles each contact. Cells
            // (0, 0) and (1, 1) with (1, 0) and (0, 1) empty are such a contact.
            if (Has(c.near, Side::TopRight) && !Has(c.near, Side::Right) && !Has(c.near, Side::Top)) {
                // The copy starts at the same place but has its own index, so the two outlines can
                // move apart at this corner.
                faces[i].tr = NewPoint(points[static_cast<std::size_t>(faces[i].tr)].position);
                c.near &= ~Bit(Side::TopRight);
                // The bit is cleared on both cells; with one side left set, MakeBorders would give
                // that cell no corner here.
                if (const int other = cellAt.Find(c.x + 1, c.y + 1); other >= 0)
                    cells[static_cast<std::size_t>(other)].near &= ~Bit(Side::BottomLeft);
            }
            if (Has(c.near, Side::TopLeft) && !Has(c.near, Side::Left) && !Has(c.near, Side::Top)) {
                faces[i].tl = NewPoint(points[static_cast<std::size_t>(faces[i].tl)].position);
                c.near &= ~Bit(Side::TopLeft);
                if (const int other = cellAt.Find(c.x - 1, c.y + 1); other >= 0)
                    cells[static_cast<std::size_t>(other)].near &= ~Bit(Side::BottomRight);
            }
        }
    }

    void MakeBorders() {
        borders.reserve(cells.size() * 2);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const Cell& c = cells[i];
            for (const Side side : Utils::allSides) {
                if (Has(c.near, side))
                    continue;
                Border b;
                b.cell = static_cast<int>(i);
                b.side = side;
                b.key = c.key;
                if (!Utils::IsStraight(side)) {
                    // The two straight sides next to this corner. Both empty makes an outer
                    // corner, both filled an inner one: with cells (0, 0), (1, 0) and (0, 1), the
                    // first cell gets an inner corner towards the empty (1, 1).
                    const bool a = Has(c.near, Utils::RotateSide(side, 1));
                    const bool z = Has(c.near, Utils::RotateSide(side, -1));
                    if (a != z)
                        continue; // the frame runs straight past this corner
                    b.outer = !a;
                    b.point = CornerOf(faces[i], side);
                }
                borders.push_back(b);
            }
        }
    }

    // Without offsets, two cells touching at a corner share that point; the two empty cells
    // beside it get inner corners there.
    void AddDiagonalInnerCorners() {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const Cell& c = cells[i];
            if (Has(c.near, Side::TopRight) && !Has(c.near, Side::Right) && !Has(c.near, Side::Top)) {
                // For cells (0, 0) and (1, 1) the shared point is (1, 1) in cells, and the pieces
                // go towards the empty cells (0, 1) and (1, 0).
                borders.push_back({-1, Side::TopLeft, false, faces[i].tr, c.key});
                borders.push_back({-1, Side::BottomRight, false, faces[i].tr, c.key});
            }
            if (Has(c.near, Side::TopLeft) && !Has(c.near, Side::Left) && !Has(c.near, Side::Top)) {
                borders.push_back({-1, Side::TopRight, false, faces[i].tl, c.key});
                borders.push_back({-1, Side::BottomLeft, false, faces[i].tl, c.key});
            }
        }
    }

    // Pulls the outline in from every open side. Points are shared, so each moves once per
    // side, and a corner on two open sides moves both ways.
    void ApplyOffsets() {
        // Holds the last pass that moved each point, so nothing has to be cleared between sides.
        // Two cells side by side with open tops share a point; without the stamp it would sink by
        // twice the top offset.
        std::vector<int> movedIn(points.size(), -1);
        int pass = 0;
        for (const Side side : Utils::straightSides) {
            float dx = 0.0f, dy = 0.0f;
            switch (side) {
            case Side::Right:
                dx = -frame.offsetRight * s;
                break;
            case Side::Top:
                dy = -frame.offsetTop * s;
                break;
            case Side::Left:
                dx = frame.offsetLeft * s;
                break;
            default:
                dy = frame.offsetBottom * s;
                break;
            }
            for (const Border& b : borders) {
                if (b.cell < 0 || b.side != side)
                    continue;
                int p = 0, q = 0;
                EdgeOf(faces[static_cast<std::size_t>(b.cell)], side, p, q);
                for (const int k : {p, q}) {
                    int& stamp = movedIn[static_cast<std::size_t>(k)];
                    if (stamp == pass)
                        continue;
                    stamp = pass;
                    // At spacing 1, with right and top offsets of 0.1, the corner (1, 1) of a lone
                    // cell ends at (0.9, 0.9) after two passes.
                    points[static_cast<std::size_t>(k)].position += Vector3(dx, dy, 0.0f);
                }
            }
            ++pass;
        }
    }

    // An axis-aligned quad from two opposite corners, given as they are so that pieces that
    // touch share their edge coordinates exactly (no hairline between them).
    Face& AddQuad(Vector2 a, Vector2 b, const engine::Rect& r, std::int64_t key) {
        const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
        Face f;
        f.key = key;
        // The quad gets four points of its own: a face point keeps the -1 mark in uv2, so it
        // cannot carry the frame's coordinates as well.
        f.bl = NewPoint(Vector3(x0, y0, 0.0f));
        f.br = NewPoint(Vector3(x1, y0, 0.0f));
        f.tl = NewPoint(Vector3(x0, y1, 0.0f));
        f.tr = NewPoint(Vector3(x1, y1, 0.0f));
        points[static_cast<std::size_t>(f.bl)].uv2 = Vector2(r.x, r.y);
        points[static_cast<std::size_t>(f.br)].uv2 = Vector2(r.x + r.width, r.y);
        points[static_cast<std::size_t>(f.tl)].uv2 = Vector2(r.x, r.y + r.height);
        points[static_cast<std::size_t>(f.tr)].uv2 = Vector2(r.x + r.width, r.y + r.height);
        faces.push_back(f);
        // The reference lasts only until the next face is added; a caller that needs the quad for
        // longer copies it.
        return faces.back();
    }

    void MakeCornerPieces() {
        for (const Border& b : borders) {
            // A corner piece spans the thickness of both borders it joins, so it is left out when
            // either has none.
            if (Utils::IsStraight(b.side) || frame.BorderSize(Utils::Horizontal(b.side)) == 0.0f ||
                frame.BorderSize(Utils::Vertical(b.side)) == 0.0f)
                continue;
            const float xs = static_cast<float>(Utils::X(b.side)), ys = static_cast<float>(Utils::Y(b.side));
            const float w = (xs > 0.0f ? frame.sizeRight : frame.sizeLeft) * s;
            const float h = (ys > 0.0f ? frame.sizeTop : frame.sizeBottom) * s;
            // A w x h piece beside the face's corner point, on the side's diagonal.
            const Vector3& corner = points[static_cast<std::size_t>(b.point)].position;
            // Both corners are copied out before AddQuad, which adds points and may move the array
            // that `corner` refers to. At spacing 2, with a right size of 0.1 and a top size of
            // 0.2, a top right piece at (2, 2) reaches to (2.2, 2.4).
            const Vector2 from(corner.x, corner.y), to(corner.x + xs * w, corner.y + ys * h);
            AddQuad(from, to, b.outer ? frame.OuterCornerRect(b.side) : frame.InnerCornerRect(b.side), b.key);
        }
    }

    void MakeStrips() {
        for (const Border& b : borders) {
            if (!Utils::IsStraight(b.side) || frame.BorderSize(b.side) == 0.0f)
                continue;
            const float thickness = frame.BorderSize(b.side) * s;
            int pi = 0, qi = 0;
            EdgeOf(faces[static_cast<std::size_t>(b.cell)], b.side, pi, qi);
            // Copies, not references, since AddQuad below may move the array.
            const Vector3 p = points[static_cast<std::size_t>(pi)].position;
            const Vector3 q = points[static_cast<std::size_t>(qi)].position;
            // Along the edge, from its middle line outward by the thickness.
            const bool across = b.side == Side::Top || b.side == Side::Bottom;
            const Vector2 out(static_cast<float>(Utils::X(b.side)), static_cast<float>(Utils::Y(b.side)));
            // Taking the middle of the edge gives the strip a straight inner side even if its two
            // ends were to differ in height or position.
            const Vector2 middle((p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f);
            const Vector2 from = across ? Vector2(p.x, middle.y) : Vector2(middle.x, p.y);
            const Vector2 to = (across ? Vector2(q.x, middle.y) : Vector2(middle.x, q.y)) + out * thickness;
            // The rectangle is looked up by the opposite side: a strip on top of a cell takes BB,
            // one on its right takes BL.
            const Face strip = AddQuad(from, to, frame.BorderRect(Utils::MirrorSide(b.side)), b.key);
            const unsigned near = cells[static_cast<std::size_t>(b.cell)].near;
            for (const int k : {-1, 1}) {
                // The bits are those left by SplitDiagonalContacts, so a contact that was split no
                // longer lengthens the strip.
                if (!Has(near, Utils::RotateSide(b.side, k)))
                    continue;
                // A diagonal neighbour at this end: the strip runs on under its frame.
                const Side e = Utils::RotateSide(b.side, 2 * k);
                // For a top strip with a top right neighbour, e is the right side, and the right
                // end moves out by the right border's size: 0.2 for a size of 0.1 at spacing 2.
                const float grow = frame.BorderSize(e) * s;
                switch (e) {
                case Side::Right:
                    Move(strip.br, strip.tr, grow, 0.0f);
                    break;
                case Side::Left:
                    Move(strip.bl, strip.tl, -grow, 0.0f);
                    break;
                case Side::Top:
                    Move(strip.tl, strip.tr, 0.0f, grow);
                    break;
                default:
                    Move(strip.bl, strip.br, 0.0f, -grow);
                    break;
                }
            }
        }
    }

    // Shifts one edge of a quad by moving its two points. The texture coordinates stay, so the
    // rectangle stretches over the longer strip.
    void Move(int a, int b, float dx, float dy) {
        points[static_cast<std::size_t>(a)].position += Vector3(dx, dy, 0.0f);
        points[static_cast<std::size_t>(b)].position += Vector3(dx, dy, 0.0f);
    }

    void Write(engine::Mesh& out) {
        out.vertices.resize(points.size());
        out.uv.resize(points.size());
        out.uv2.resize(points.size());
        // A zero spacing collapses the mesh; its texture coordinates stay finite.
        const float inv = s != 0.0f ? 1.0f / s : 0.0f;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vector3& p = points[i].position;
            out.vertices[i] = p;
            // Dividing by the spacing gives coordinates in cells: the lattice corner (3, 2), if
            // not offset, has uv (3, 2) at every nonzero spacing, and the texture repeats once per
            // cell if it tiles.
            out.uv[i] = Vector2(p.x * inv, p.y * inv);
            out.uv2[i] = points[i].uv2;
        }
        // Triangles are drawn in this order. The sort must be stable: a cell's face, its corner
        // pieces and its strips share a key and were added in that order, so the frame stays on
        // top of its own face.
        std::stable_sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.key < b.key; });
        out.triangles.resize(faces.size() * 6);
        std::size_t t = 0;
        for (const Face& f : faces) {
            // Two triangles, both clockwise when seen with x to the right and y up.
            const int quad[6] = {f.br, f.bl, f.tl, f.tl, f.tr, f.br};
            for (const int index : quad)
                out.triangles[t++] = index;
        }
    }

    const std::vector<int2>& input;
    const float s;
    const SlotFrame& frame;
    // cellAt gives an index into `cells`, pointAt one into `points`; both use -1 for an empty
    // place.
    LatticeIndex cellAt, pointAt;
    std::vector<Cell> cells;
    std::vector<Face> faces;
    std::vector<Point> points;
    std::vector<Border> borders;
};

} // namespace

// The rectangle of an outer corner comes from the row opposite to its side, so TopRight takes oBR.
// Straight sides have no corner and throw.
const engine::Rect& SlotFrame::OuterCornerRect(Side side) const {
    switch (side) {
    case Side::TopRight:
        return oBR;
    case Side::TopLeft:
        return oBL;
    case Side::BottomLeft:
        return oTL;
    case Side::BottomRight:
        return oTR;
    default:
        throw std::invalid_argument("The side is straight");
    }
}

// Here left and right are exchanged instead, while top and bottom stay: TopRight takes iTL.
const engine::Rect& SlotFrame::InnerCornerRect(Side side) const {
    switch (side) {
    case Side::TopRight:
        return iTL;
    case Side::TopLeft:
        return iTR;
    case Side::BottomLeft:
        return iBR;
    case Side::BottomRight:
        return iBL;
    default:
        throw std::invalid_argument("The side is straight");
    }
}

const engine::Rect& SlotFrame::BorderRect(Side side) const {
    switch (side) {
    case Side::Right:
        return BR;
    case Side::Top:
        return BT;
    case Side::Left:
        return BL;
    case Side::Bottom:
        return BB;
    default:
        throw std::invalid_argument("The side is not straight");
    }
}

// A side that is not straight has size 0 instead of throwing, unlike the rectangle lookups. A size
// of 0 means the border is not drawn.
float SlotFrame::BorderSize(Side side) const {
    switch (side) {
    case Side::Right:
        return sizeRight;
    case Side::Top:
        return sizeTop;
    case Side::Left:
        return sizeLeft;
    case Side::Bottom:
        return sizeBottom;
    default:
        return 0.0f;
    }
}

bool SlotFrame::AnyOffset() const {
    return offsetLeft > 0.0f || offsetRight > 0.0f || offsetTop > 0.0f || offsetBottom > 0.0f;
}

bool SlotFrame::NoOffset() const {
    return offsetLeft == 0.0f && offsetRight == 0.0f && offsetTop == 0.0f && offsetBottom == 0.0f;
}

void SlotMeshBuilder::Build(const std::vector<int2>& cells, float s, const SlotFrame& frame, engine::Mesh& out) {
    // Emptied before the test below, so an empty list also removes what an earlier build left in
    // the mesh.
    out.Clear();
    if (cells.empty())
        return;
    Builder(cells, s, frame).Run(out);
}
