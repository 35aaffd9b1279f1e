#include "platform/displays/window/window_display.h"

#include <poll.h>

#include <algorithm>
#include <utility>

#include "platform/displays/display.h"
#include "platform/input.h"

namespace platform {

namespace {

// `a` cut to `width` x `height` from the top left; false when nothing is left.
bool clip(PixelRect& a, int width, int height) {
  const int left = std::max(a.x_px, 0), top = std::max(a.y_px, 0);
  const int right = std::min(a.x_px + a.width_px, width), bottom = std::min(a.y_px + a.height_px, height);
  if (right <= left || bottom <= top) return false;
  a = {left, top, right - left, bottom - top};
  return true;
}

// Fills `box` of `target` (already inside it) with black.
void clear(const PixelTarget& target, const PixelRect& box) {
  for (int y = box.y_px; y < box.y_px + box.height_px; ++y) {
    uint32_t* row = target.pixels + static_cast<size_t>(y) * target.pitch_px;
    std::fill(row + box.x_px, row + box.x_px + box.width_px, 0u);
  }
}

// The place along an axis of a window `length` long at `at` moved as little as keeps it in
// the room from `from`, `room` long; one longer than the room starts where the room does.
int kept_in(int at, int length, int from, int room) {
  return std::max(from, std::min(at, from + room - length));
}

// `to` moved as little as keeps it inside the room of `size` at (x, y).
WindowRect kept_in(WindowRect to, int x, int y, host::Size size) {
  to.x = kept_in(to.x, to.width, x, size.width);
  to.y = kept_in(to.y, to.height, y, size.height);
  return to;
}

}  // namespace

void WindowDisplay::sleep_leaving_events(int timeout_ms) {
  pollfd end{end_request_fd(), POLLIN, 0};
  poll(&end, 1, std::max(1, timeout_ms));
}

void WindowDisplay::begin_picture() { picture_ = host::picture_for(cell_dots(), true_aspect()); }

host::Size WindowDisplay::opening_size(host::Size room) const {
  if (auto scale = window_choice().scale)
    return {picture_.shown.width * *scale, picture_.shown.height * *scale};
  return host::opening_size(room, picture_);
}

host::Picture WindowDisplay::drawn() const {
  if (!stretches_itself()) return picture_;
  host::Picture flat = picture_;
  flat.shown = flat.screen;
  return flat;
}

host::Placement WindowDisplay::placement() {
  return host::place_screen(window_units(), drawable_px(), window_choice().fit, drawn());
}

void WindowDisplay::move_to(int window_x, int window_y) {
  const host::Placement at = placement();
  input().add_pointer(at.pixel_x(window_x), at.pixel_y(window_y));
}

void WindowDisplay::fit_frame() {
  if (framed_) return;
  const std::optional<Room> room = frame_room();
  if (!room) return;
  framed_ = true;
  if (!room->known || room->size.width <= 0 || room->size.height <= 0) return;
  const WindowRect at = geometry();
  if (!window_choice().scale && (at.width > room->size.width || at.height > room->size.height)) {
    const host::Size size = host::opening_size(room->size, picture_);
    move_window({room->x + std::max(0, (room->size.width - size.width) / 2),
                 room->y + std::max(0, (room->size.height - size.height) / 2), size.width, size.height});
    return;
  }
  const WindowRect to = kept_in(at, room->x, room->y, room->size);
  if (to.x != at.x || to.y != at.y) move_window(to);
}

// The cells' width or the aspect changed since the last refresh: the window takes a new size
// at the same top-left (unless it keeps its size, or the picture is fitted to it), moved as far
// as it must be for its frame to stay inside the usable area, and all is drawn anew. The
// top-left is the one the window had before any such move, so a window that had to move for a
// larger picture comes back to its place with the smaller one. A window
// at a whole scale keeps that scale where it still fits the room the frame leaves there;
// otherwise it takes the size it would open at in that room (size_for_picture()).
void WindowDisplay::follow_picture() {
  const host::Picture now = host::picture_for(cell_dots(), true_aspect());
  if (now == picture_) return;
  const host::Picture was = std::exchange(picture_, now);
  on_new_picture();
  resized_ = true;
  if (window_choice().fit || keeps_its_size()) return;
  const WindowRect at = geometry();
  if (!moved_to_ || at.x != moved_to_->x || at.y != moved_to_->y) {
    anchor_x_ = at.x;  // placed since by the user or the window manager
    anchor_y_ = at.y;
  }
  const Room room = usable_room();
  const host::Size size = host::size_for_picture({at.width, at.height}, was, now, room.size);
  WindowRect to{anchor_x_, anchor_y_, size.width, size.height};
  if (room.known) to = kept_in(to, room.x, room.y, room.size);
  move_window(to);
  moved_to_ = to;
}

void WindowDisplay::place() {
  placed_ = placement();
  if (!stretching()) return;
  const host::Picture picture = drawn();
  across_ = stretch_axis(picture.screen.width, placed_.width_px);
  down_ = stretch_axis(picture.screen.height, placed_.height_px);
}

bool WindowDisplay::stretching() const {
  return drawn().stretched() || placed_.sharp_fit() || (placed_.smooth && !has_smooth_stretch());
}

PixelRect WindowDisplay::shown_box(const PixelRect& box) const {
  if (stretching()) return stretched_box(across_, down_, box);
  const int scale = placed_.scale;
  return {box.x_px * scale, box.y_px * scale, box.width_px * scale, box.height_px * scale};
}

void WindowDisplay::draw_box(const PixelTarget& target, const PixelRect& box, const PixelRect& out) {
  const int screen_width = picture_.screen.width;
  if (stretching())
    stretch_into(renderer_.pixels(), screen_width, across_, down_, out, target, placed_.offset_x,
                 placed_.offset_y);
  else
    scale_into(renderer_.pixels(), box, placed_.scale, target, placed_.offset_x, placed_.offset_y,
               screen_width);
}

// The frame at its placement; of the rest of the surface only what the picture does not
// cover is cleared to black.
void WindowDisplay::draw_whole(const PixelTarget& target) {
  const PixelRect onto{placed_.offset_x, placed_.offset_y, placed_.width_px, placed_.height_px};
  const int right = onto.x_px + onto.width_px, bottom = onto.y_px + onto.height_px;
  const PixelRect bars[] = {{0, 0, target.width_px, onto.y_px},
                            {0, bottom, target.width_px, target.height_px - bottom},
                            {0, onto.y_px, onto.x_px, onto.height_px},
                            {right, onto.y_px, target.width_px - right, onto.height_px}};
  for (PixelRect bar : bars)
    if (clip(bar, target.width_px, target.height_px)) clear(target, bar);
  if (stretching())
    draw_box(target, {}, PixelRect{0, 0, placed_.width_px, placed_.height_px});
  else if (placed_.scale > 0)
    draw_box(target, PixelRect{0, 0, picture_.screen.width, picture_.screen.height}, {});
  else
    draw_smooth(onto);
}

// Draws into the surface the cells that show something else than at the last refresh, each
// run of them scaled (or stretched) into it, and sends them as rectangles of their own. While
// input streams in, the Pacer may hold them; they go with a later send. A resize, the first
// frame and a smooth fit of square pixels (which has no whole pixels to update a rectangle
// of) draw the whole picture; an exposure sends the whole surface.
void WindowDisplay::refresh() {
  if (!opened()) return;
  follow_picture();
  const uint64_t now = now_ms();
  const std::vector<PixelRect>& changed = renderer_.update(shown(), now, picture_.screen.width / kColumns);
  if (changed.empty() && !resized_ && !exposed_) {
    if (pacer().send_due(now)) send_held(now);
    return;
  }
  const bool whole = placed_.scale == 0 && !stretching();
  if (resized_ || !painted_ || (!changed.empty() && whole)) {
    place();
    const std::optional<PixelTarget> target = surface(true);
    if (!target) return;
    draw_whole(*target);
    send_all(now);
  } else if (!changed.empty()) {
    const std::optional<PixelTarget> target = surface(false);
    if (!target) return;
    for (const PixelRect& box : changed) {
      const PixelRect out = shown_box(box);
      PixelRect onto{placed_.offset_x + out.x_px, placed_.offset_y + out.y_px, out.width_px, out.height_px};
      if (!clip(onto, target->width_px, target->height_px)) continue;
      draw_box(*target, box, out);
      held_.push_back(onto);
    }
    if (exposed_)
      send_all(now);
    else if (!input_streaming() || !gathers_sends() || pacer().at_drawn(now))
      send_held(now);
  } else {
    if (!surface(false)) return;
    send_all(now);  // the window system lost what it showed
  }
  resized_ = exposed_ = false;
  painted_ = true;
  note_first_frame();
}

void WindowDisplay::send_held(uint64_t now) {
  send(held_);
  held_.clear();
  pacer().at_sent(now);
}

void WindowDisplay::send_all(uint64_t now) {
  send_whole();
  held_.clear();
  pacer().at_sent(now);
}

// Sleeps until events come or timeout_ms has passed, leaving them for take_input(); while
// holding, the events wait in the window system's queue (the base gives a timeout then).
// Rectangles still held are sent when their time comes, and the sleep goes on.
void WindowDisplay::wait_for_input(std::optional<int> timeout_ms) {
  const uint64_t start = now_ms();
  const std::optional<int> due = pacer().ms_to_send(start);
  if (holding()) {
    int sleep_ms = timeout_ms.value_or(Pacer::kHeldSleepMs);
    if (due) sleep_ms = std::min(sleep_ms, *due);
    sleep_leaving_events(sleep_ms);
    if (const uint64_t now = now_ms(); pacer().send_due(now)) send_held(now);
    return;
  }
  if (due && (!timeout_ms || *due < *timeout_ms)) {
    if (wait_for_events(*due)) return;  // input first: the refresh after it sends what is held
    send_held(now_ms());
    if (timeout_ms) timeout_ms = std::max(0, *timeout_ms - static_cast<int>(now_ms() - start));
  }
  wait_for_events(timeout_ms);
}

}  // namespace platform
