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
  explicit Planner(std::vector<LayoutItem> items) : items_(std::move(items)), n_(items_.size()) {
    trimOverlaps();
    relation_.assign(n_ * n_, Unrelated);
    for (size_t a = 0; a < n_; ++a)
      for (size_t b = 0; b < n_; ++b) relation_[a * n_ + b] = relate(a, b);
    for (const LayoutItem& it : items_)
      rects_.push_back({it.design.x, it.design.y, std::max(it.design.w, it.needW), std::max(it.design.h, it.needH)});
  }

  std::vector<Rect> run() {
    // Every rule only moves an item right or down or grows a frame, so this ends;
    // the bound guards against a design whose rules chase each other.
    for (size_t round = 0; round < 4 * n_ + 4; ++round) {
      bool moved = false;
      for (size_t b = 0; b < n_; ++b) moved |= place(b);
      for (size_t f = 0; f < n_; ++f) moved |= fit(f);
      if (!moved) break;
    }
    return rects_;
  }

 private:
  // A design often lets a control's empty end run under its neighbour (a radio
  // button's box wider than its caption): such a control ends where the
  // neighbour begins, and what it needs beyond that moves the neighbour on.
  void trimOverlaps() {
    for (LayoutItem& a : items_)
      for (const LayoutItem& b : items_) {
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
    const Rect &ra = items_[a].design, &rb = items_[b].design;
    if (items_[b].frame && inside(ra, rb) && !(items_[a].frame && ra == rb)) return MemberOf;
    if (items_[a].frame && inside(rb, ra)) return Unrelated;
    if (bottom(ra) <= rb.y) return Above;
    if (right(ra) <= rb.x) return LeftOf;
    return Unrelated;
  }
  Relation rel(size_t a, size_t b) const { return relation_[a * n_ + b]; }

  // Moves b below (right of) every item that the design puts above (left of)
  // it and that now shares its columns (rows), and into its frames.
  bool place(size_t b) {
    Rect& r = rects_[b];
    const Rect& d = items_[b].design;
    int x = r.x, y = r.y;
    for (size_t a = 0; a < n_; ++a) {
      const Rect& ra = rects_[a];
      const Rect& da = items_[a].design;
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
        x = std::max(x, ra.x + std::max(d.x - da.x, items_[a].frameSide));
        y = std::max(y, ra.y + std::max(d.y - da.y, items_[a].frameTop));
      }
    }
    bool moved = x != r.x || y != r.y;
    r.x = x;
    r.y = y;
    return moved;
  }

  // Grows a frame to hold its members with the design's margins.
  bool fit(size_t f) {
    if (!items_[f].frame) return false;
    Rect& r = rects_[f];
    const Rect& d = items_[f].design;
    int w = r.w, h = r.h;
    for (size_t m = 0; m < n_; ++m) {
      if (rel(m, f) != MemberOf) continue;
      const Rect& dm = items_[m].design;
      w = std::max(w, right(rects_[m]) + std::max(right(d) - right(dm), items_[f].frameSide) - r.x);
      h = std::max(h, bottom(rects_[m]) + std::max(bottom(d) - bottom(dm), items_[f].frameSide) - r.y);
    }
    bool grown = w != r.w || h != r.h;
    r.w = w;
    r.h = h;
    return grown;
  }

  std::vector<LayoutItem> items_;
  size_t n_;
  std::vector<Relation> relation_;
  std::vector<Rect> rects_;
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
