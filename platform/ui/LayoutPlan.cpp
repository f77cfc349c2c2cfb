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

  // Moves b below (right of) every item that the design puts above (left of)
  // it and that now shares its columns (rows), and into its frames.
  bool place(size_t b) {
    Rect& r = fRects[b];
    const Rect& d = fItems[b].design;
    int x = r.x, y = r.y;
    for (size_t a = 0; a < fN; ++a) {
      const Rect& ra = fRects[a];
      const Rect& da = fItems[a].design;
      switch (rel(a, b)) {
        case Above:
          if (overlapX(ra, r)) y = std::max(y, bottom(ra) + d.y - bottom(da));
          break;
        case LeftOf:
          if (overlapY(ra, r)) x = std::max(x, right(ra) + d.x - right(da));
          break;
        default:
          break;
      }
      if (rel(b, a) == MemberOf) {
        x = std::max(x, ra.x + std::max(d.x - da.x, fItems[a].frameSide));
        y = std::max(y, ra.y + std::max(d.y - da.y, fItems[a].frameTop));
      }
    }
    bool moved = x != r.x || y != r.y;
    r.x = x;
    r.y = y;
    return moved;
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
