#pragma once
// Inside the platform layer: SDL (the window, its events and the sound
// device) and Xlib, which the SDL display asks about its window, are loaded
// when the first window or sound device is opened, not at the program's
// start: SDL and the libraries it brings are some fifty, and loading and
// relocating them took a third of the start-up of a run without a window
// (the null display and sound, as tests and headless runs have). The SDL
// files call them through Sdl(), once SdlReady() has answered true; code
// that only asks what SDL has started asks SdlLoaded() first.
#include <SDL.h>
#include <SDL_syswm.h>

namespace platform {

// The SDL functions the display, its events, the box and the sound call.
#define ORV_SDL_CALLS(X)                                                                           \
    X(SDL_CloseAudioDevice)                                                                        \
    X(SDL_CreateRenderer)                                                                          \
    X(SDL_CreateTexture)                                                                           \
    X(SDL_CreateWindow)                                                                            \
    X(SDL_DestroyRenderer)                                                                         \
    X(SDL_DestroyTexture)                                                                          \
    X(SDL_DestroyWindow)                                                                           \
    X(SDL_FlushEvent)                                                                              \
    X(SDL_GetCurrentVideoDriver)                                                                   \
    X(SDL_GetDisplayBounds)                                                                        \
    X(SDL_GetError)                                                                                \
    X(SDL_GetWindowPosition)                                                                       \
    X(SDL_GetWindowSize)                                                                           \
    X(SDL_GetWindowWMInfo)                                                                         \
    X(SDL_InitSubSystem)                                                                           \
    X(SDL_LockTexture)                                                                             \
    X(SDL_OpenAudioDevice)                                                                         \
    X(SDL_PauseAudioDevice)                                                                        \
    X(SDL_PollEvent)                                                                               \
    X(SDL_PushEvent)                                                                               \
    X(SDL_Quit)                                                                                    \
    X(SDL_QuitSubSystem)                                                                           \
    X(SDL_RegisterEvents)                                                                          \
    X(SDL_RenderClear)                                                                             \
    X(SDL_RenderCopy)                                                                              \
    X(SDL_RenderLogicalToWindow)                                                                   \
    X(SDL_RenderPresent)                                                                           \
    X(SDL_RenderSetLogicalSize)                                                                    \
    X(SDL_SetHint)                                                                                 \
    X(SDL_SetHintWithPriority)                                                                     \
    X(SDL_SetRenderDrawColor)                                                                      \
    X(SDL_SetWindowFullscreen)                                                                     \
    X(SDL_SetWindowSize)                                                                           \
    X(SDL_ShowCursor)                                                                              \
    X(SDL_ShowMessageBox)                                                                          \
    X(SDL_UnlockTexture)                                                                           \
    X(SDL_WaitEventTimeout)                                                                        \
    X(SDL_WarpMouseInWindow)                                                                       \
    X(SDL_WasInit)

#if defined(SDL_VIDEO_DRIVER_X11)
// The Xlib functions the SDL display calls on its X window.
#define ORV_X11_CALLS(X)                                                                           \
    X(XFree)                                                                                       \
    X(XGetErrorText)                                                                               \
    X(XGetWindowAttributes)                                                                        \
    X(XGetWindowProperty)                                                                          \
    X(XInternAtom)                                                                                 \
    X(XMoveResizeWindow)                                                                           \
    X(XRaiseWindow)                                                                                \
    X(XSetErrorHandler)                                                                            \
    X(XSetIOErrorExitHandler)                                                                      \
    X(XSetIOErrorHandler)                                                                          \
    X(XSync)
#else
#define ORV_X11_CALLS(X)
#endif

struct SdlCalls {
#define ORV_SDL_MEMBER(name) decltype(&::name) name = nullptr;
    ORV_SDL_CALLS(ORV_SDL_MEMBER)
    ORV_X11_CALLS(ORV_SDL_MEMBER)
#undef ORV_SDL_MEMBER
};

// Loads SDL and Xlib on the first call (from any thread); false, with one
// line on stderr the first time, when a library or one of the functions
// cannot be found: no window and no sound device can be opened then.
bool SdlReady();

// True once SdlReady() has loaded them; never loads.
bool SdlLoaded();

// The functions; only after SdlReady() (or SdlLoaded()) has answered true.
const SdlCalls& Sdl();

// SDL installs no handlers of SIGINT and SIGTERM: set on SDL at once when it
// is loaded, else as it is loaded.
void KeepSdlOffEndSignals();

} // namespace platform
