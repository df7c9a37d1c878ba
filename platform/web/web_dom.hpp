#pragma once

#include <cstdint>

// What the browser backend asks of the page, written in the page's own script language
// (platform/web/page.js, linked into the program). Main thread only: the page's objects live
// there.
extern "C" {

// Puts `width` x `height` pixels, 4 bytes each in the order red, green, blue, alpha, on the
// picture's canvas.
void web_page_put_pixels(const std::uint32_t* pixels, int width, int height);
// Shows the canvas at (x, y) with the given size, in CSS pixels, black around it; `smooth`
// filters a picture shown at another size than its own, else every pixel stays sharp.
void web_page_place_picture(double x, double y, double width, double height, int smooth);
// The part of the page the picture may take, in CSS pixels: the viewport less the line of the
// ended notice and the on-screen keys where they show.
double web_page_area_width();
double web_page_area_height();
// The display's pixels to a CSS pixel, with the browser's zoom in it where the engine tells of it
// or the page can measure it.
double web_page_device_pixel_ratio();
// From now on, a change of the device-pixel ratio alone (the window moved to a display of
// other pixels) comes as a resize of the page, as a change of its size does.
void web_page_watch_pixel_ratio();
void web_page_set_window_title(const char* utf8);
// Whether the on-screen keys show, on a device without a keyboard.
int web_page_keys_shown();
// Whether the page shows in full screen through the page's own request.
int web_page_is_full_screen();
// Asks for full screen, or leaves it; the answer comes as a full-screen change. Does nothing in
// a frame that may not go full screen.
void web_page_switch_full_screen();
// The line below the picture saying that the program has ended, with its button to start
// again, which takes the focus; assistive technology announces it.
void web_page_show_end_notice();
// The text after "#odgovori=" in the page's address, as the address holds it, written into
// `buffer` of `size` bytes with a terminating NUL when it fits; the length it has in UTF-8, or
// -1 when the address gives no answers.
int web_page_address_answers(char* buffer, int size);
// Says beside the picture why the answers in the address were not typed.
void web_page_show_remark(const char* utf8);
// The answers typed so far, in the address's form, for the control that copies the address of
// the picture; nothing to copy for a null pointer.
void web_page_set_typed_answers(const char* address_form);
// Row `row` (1..27) of the text grid reads `utf8` now, for assistive technology, which the
// page tells of the change.
void web_page_set_text_row(int row, const char* utf8);
}
