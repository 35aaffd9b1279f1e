/* The floor of a first frame: a bare X11 window of WIDTH x HEIGHT that, once it is exposed,
 * fills itself with one colour in one image (a lighter square in its top left corner, so that
 * first_frame.py sees a picture rather than a background) and then waits to be ended.
 * Built by measure_first_frame.sh with gcc and libxcb; measured by first_frame.py as
 * MIRTAVON is. Usage: bare_window WIDTH HEIGHT */
#include <stdint.h>
#include <stdlib.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int width = atoi(argv[1]), height = atoi(argv[2]);
  xcb_connection_t* conn = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(conn)) return 1;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
  const xcb_window_t window = xcb_generate_id(conn);
  const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_EXPOSURE};
  xcb_create_window(conn, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, (uint16_t)width,
                    (uint16_t)height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  const xcb_gcontext_t gc = xcb_generate_id(conn);
  xcb_create_gc(conn, gc, window, 0, NULL);
  xcb_map_window(conn, window);
  xcb_flush(conn);

  const size_t bytes = (size_t)width * height * 4;
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  uint32_t* pixels = id < 0 ? NULL : shmat(id, NULL, 0);
  if (pixels == (void*)-1) pixels = NULL;
  const xcb_shm_seg_t seg = xcb_generate_id(conn);
  xcb_generic_error_t* error = pixels ? xcb_request_check(conn, xcb_shm_attach_checked(conn, seg, id, 0)) : NULL;
  if (id >= 0) shmctl(id, IPC_RMID, NULL);
  if (!pixels || error) return 1;
  for (size_t n = 0; n < (size_t)width * height; ++n) pixels[n] = 0x0000aa;
  for (int y = 0; y < 16 && y < height; ++y)
    for (int x = 0; x < 16 && x < width; ++x) pixels[(size_t)y * width + x] = 0xaaaaaa;

  xcb_generic_event_t* event;
  int drawn = 0;
  while ((event = xcb_wait_for_event(conn))) {
    if ((event->response_type & 0x7f) == XCB_EXPOSE && !drawn) {
      xcb_shm_put_image(conn, window, gc, (uint16_t)width, (uint16_t)height, 0, 0, (uint16_t)width,
                        (uint16_t)height, 0, 0, screen->root_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, seg, 0);
      xcb_flush(conn);
      drawn = 1;
    }
    free(event);
  }
  return 0;
}
