#pragma once

namespace app {

// Reads the picture the Fusion style draws every frame with, before any frame is
// painted, so that painting finds it read: left to the style, Qt's image reader,
// not told what kind of picture it is, loads every image plugin (GIF, JPEG and the
// JPEG library) to ask whether it reads the PNG. Nothing under another style.
void readFramePicture();

}  // namespace app
