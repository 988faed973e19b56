#pragma once
// Which renderer the window draws with. Qt Quick draws through OpenGL wherever the
// display offers it. On a computer without graphics hardware (a virtual machine, a
// server's remote desktop, Xvfb) that OpenGL can only be Mesa's software rasteriser
// (llvmpipe), which takes about 90 MB of memory for its compiler and draws no faster
// than Qt Quick's own software renderer. The window uses no shader effects, so it looks
// the same with either: there, it draws with the software renderer.
//
// Asking OpenGL which renderer it has would load that compiler (about 50 MB) just to
// ask, so the computer's graphics devices decide: no DRM render node (/dev/dri/renderD*:
// every driver that can render has one; a display-only one such as a virtual machine's
// simpledrm or bochs has only a card), no NVIDIA device and no WSL GPU (/dev/dxg) means
// no hardware OpenGL; so does Mesa being told to draw in software (LIBGL_ALWAYS_SOFTWARE). A renderer the person chose
// (QT_QUICK_BACKEND, QSG_RHI_BACKEND) is left as chosen.
//
// GUI thread, once, after the QGuiApplication exists and before the first window.
#include <string>

namespace relikto {

// Whether the device folder `dev` ("/dev") has a graphics device OpenGL could draw on.
bool hasGraphicsDevice(const std::string& dev = "/dev");

// Whether a value of LIBGL_ALWAYS_SOFTWARE (null when unset) makes Mesa draw in
// software, read as Mesa reads it: "1", or "true", "y" or "yes" in any case. Anything
// else ("0", "no", "off", "2", empty) leaves Mesa on the hardware.
bool mesaToldSoftware(const char* value);

// Asks for Qt Quick's software renderer where OpenGL would be drawn in software, as
// above; otherwise changes nothing. Returns whether it asked.
bool chooseGraphicsBackend();

}  // namespace relikto
