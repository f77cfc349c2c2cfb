#include "platform/ui/LayoutPlan.h"

#include <algorithm>
#include <utility>

namespace platform::ui {

namespace {

int right(const Rect& r) { return r.x + r.w; }
int bottom(const Rect& r) { return r.y + r.h; }
bool inside(const Rect& in, const Rect& out) {
  return in.x >= out.x && in.y >= out.y && right(in) <= right(out) && bottom(in) <= bottom(out);
}
bool overlapX(const Rect& a, const Rect& b) { return a.x < right(b) && b.x < right(a); }
bool overlapY(const Rect& a, const Rect& b) { return a.y < bottom(b) && b.y < bottom(a); }

// What the design says of two items, decided once on the design's rectangles.
enum Relation : unsigned char { Unrelated, Above, LeftOf, MemberOf };

class Planner {
 public:
  explicit Planner(std::vector<LayoutItem> items) : fItems(std::move(items)), fN(fItems.size()) {
    trimOverlaps();
    fRelation.assign(fN * fN, Unrelated);
    for (size_t a = 0; a < fN; ++a)
      for (size_t b = 0; b < fN; ++b) fRelation[a * fN + b] = relate(a, b);
    findLines();
    findColumns();
    for (const LayoutItem& it : fItems)
      fRects.push_back({it.design.x, it.design.y, std::max(it.design.w, it.needW), std::max(it.design.h, it.needH)});
  }

  std::vector<Rect> run() {
    // Every rule only moves an item right or down or grows a frame, so this ends;
    // the bound guards against a design whose rules chase each other.
    for (size_t round = 0; round < 4 * fN + 4; ++round) {
      bool moved = false;
      for (size_t b = 0; b < fN; ++b) moved |= place(b);
      for (size_t f = 0; f < fN; ++f) moved |= fit(f);
      if (!moved) break;
    }
    return fRects;
  }

 private:
  // A design often lets a control's empty end run under its neighbour (a radio
  // button's box wider than its caption): such a control ends where the
  // neighbour begins, and what it needs beyond that moves the neighbour on.
  void trimOverlaps() {
    for (LayoutItem& a : fItems)
      for (const LayoutItem& b : fItems) {
        Rect& d = a.design;
        const Rect& o = b.design;
        if (&a == &b || a.frame || b.frame || !overlapX(d, o) || !overlapY(d, o)) continue;
        if (d.x < o.x)
          d.w = o.x - d.x;
        else if (d.y < o.y)
          d.h = o.y - d.y;
      }
  }

  Relation relate(size_t a, size_t b) const {
    if (a == b) return Unrelated;
    const Rect &ra = fItems[a].design, &rb = fItems[b].design;
    if (fItems[b].frame && inside(ra, rb) && !(fItems[a].frame && ra == rb)) return MemberOf;
    if (fItems[a].frame && inside(rb, ra)) return Unrelated;
    if (bottom(ra) <= rb.y) return Above;
    if (right(ra) <= rb.x) return LeftOf;
    return Unrelated;
  }
  Relation rel(size_t a, size_t b) const { return fRelation[a * fN + b]; }

  // The fields each field or caption stands beside: the nearest one on its
  // left and on its right, on its line and inside the same frames; and the
  // captions that stand beside each field.
  void findLines() {
    fLineOf.assign(fN, {});
    for (size_t b = 0; b < fN; ++b) {
      if (fItems[b].line == LineRole::None) continue;
      const Rect& d = fItems[b].design;
      size_t before = fN, after = fN;
      for (size_t a = 0; a < fN; ++a) {
        if (fItems[a].line != LineRole::Field || !shareLine(a, b) || !sameFrames(a, b)) continue;
        const Rect& da = fItems[a].design;
        if (right(da) <= d.x && (before == fN || da.x > fItems[before].design.x)) before = a;
        if (right(d) <= da.x && (after == fN || da.x < fItems[after].design.x)) after = a;
      }
      for (size_t a : {before, after})
        if (a != fN) fLineOf[b].push_back(a);
    }
    // A field keeps level with its captions too: one pushed down takes the line with it.
    for (size_t b = 0; b < fN; ++b)
      if (fItems[b].line == LineRole::Caption)
        for (size_t a : fLineOf[b]) fLineOf[a].push_back(b);
  }
  // Fields and captions that the design starts at one left edge, inside the same frames.
  void findColumns() {
    fColumnOf.assign(fN, {});
    for (size_t b = 0; b < fN; ++b)
      for (size_t a = 0; a < fN; ++a)
        if (a != b && fItems[a].line != LineRole::None && fItems[b].line != LineRole::None &&
            fItems[a].design.x == fItems[b].design.x && sameFrames(a, b))
          fColumnOf[b].push_back(a);
  }
  // Each one's middle lies within the other's height.
  bool shareLine(size_t a, size_t b) const {
    auto within = [](const Rect& r, const Rect& o) {
      const int middle2 = 2 * r.y + r.h;
      return middle2 >= 2 * o.y && middle2 <= 2 * bottom(o);
    };
    return a != b && within(fItems[a].design, fItems[b].design) && within(fItems[b].design, fItems[a].design);
  }
  bool sameFrames(size_t a, size_t b) const {
    for (size_t f = 0; f < fN; ++f)
      if (fItems[f].frame && (rel(a, f) == MemberOf) != (rel(b, f) == MemberOf)) return false;
    return true;
  }

  // Moves b right of every item that the design puts left of it and that now
  // shares its rows, and below every item that the design puts above it and
  // that now shares its columns, into its frames, in line with the items of
  // its column and level with the fields on its line. Across first: what is
  // above it counts where b now stands.
  bool place(size_t b) {
    Rect& r = fRects[b];
    const int x = r.x, y = r.y;
    r.x = placeAcross(b);
    r.y = placeDown(b);
    return r.x != x || r.y != y;
  }

  int placeAcross(size_t b) const {
    const Rect& r = fRects[b];
    const Rect& d = fItems[b].design;
    int x = r.x;
    for (size_t a = 0; a < fN; ++a) {
      const Rect& ra = fRects[a];
      const Rect& da = fItems[a].design;
      if (rel(a, b) == LeftOf && overlapY(ra, r)) x = std::max(x, right(ra) + d.x - right(da));
      if (rel(b, a) == MemberOf) x = std::max(x, ra.x + std::max(d.x - da.x, fItems[a].frameSide));
    }
    for (size_t a : fColumnOf[b]) x = std::max(x, fRects[a].x);
    return x;
  }

  int placeDown(size_t b) const {
    const Rect& r = fRects[b];
    const Rect& d = fItems[b].design;
    int y = r.y;
    for (size_t a = 0; a < fN; ++a) {
      const Rect& ra = fRects[a];
      const Rect& da = fItems[a].design;
      if (rel(a, b) == Above && overlapX(ra, r)) y = std::max(y, bottom(ra) + d.y - bottom(da));
      if (rel(b, a) == MemberOf) y = std::max(y, ra.y + std::max(d.y - da.y, fItems[a].frameTop));
    }
    // Items grow down from their design tops: the middles keep the design's
    // offset. Two items level each other, and the rounding never adds up.
    for (size_t a : fLineOf[b]) {
      const Rect& ra = fRects[a];
      const Rect& da = fItems[a].design;
      y = std::max(y, ra.y + d.y - da.y + (ra.h - da.h + d.h - r.h) / 2);
    }
    return y;
  }

  // Grows a frame to hold its members with the design's margins.
  bool fit(size_t f) {
    if (!fItems[f].frame) return false;
    Rect& r = fRects[f];
    const Rect& d = fItems[f].design;
    int w = r.w, h = r.h;
    for (size_t m = 0; m < fN; ++m) {
      if (rel(m, f) != MemberOf) continue;
      const Rect& dm = fItems[m].design;
      w = std::max(w, right(fRects[m]) + std::max(right(d) - right(dm), fItems[f].frameSide) - r.x);
      h = std::max(h, bottom(fRects[m]) + std::max(bottom(d) - bottom(dm), fItems[f].frameSide) - r.y);
    }
    bool grown = w != r.w || h != r.h;
    r.w = w;
    r.h = h;
    return grown;
  }

  std::vector<LayoutItem> fItems;
  size_t fN;
  std::vector<Relation> fRelation;
  std::vector<std::vector<size_t>> fLineOf;    // item -> the items it keeps level with
  std::vector<std::vector<size_t>> fColumnOf;  // item -> the items on its left edge
  std::vector<Rect> fRects;
};

}  // namespace

LayoutResult planLayout(const std::vector<LayoutItem>& items, int designW, int designH) {
  LayoutResult out;
  out.rects = Planner(items).run();
  int designRight = 0, designBottom = 0;
  for (const LayoutItem& it : items) {
    designRight = std::max(designRight, right(it.design));
    designBottom = std::max(designBottom, bottom(it.design));
  }
  const int marginRight = std::max(0, designW - designRight), marginBottom = std::max(0, designH - designBottom);
  out.clientW = designW;
  out.clientH = designH;
  for (const Rect& r : out.rects) {
    out.clientW = std::max(out.clientW, right(r) + marginRight);
    out.clientH = std::max(out.clientH, bottom(r) + marginBottom);
  }
  return out;
}

}  // namespace platform::ui
