// The default window icon built into the program: straight 8-bit RGBA rows, drawn from
// the brand mark at build time (tools/embed_icon.cc).
#pragma once

struct WindowIcon {
  const unsigned char* rgba;
  int width;
  int height;
};

WindowIcon window_icon();
