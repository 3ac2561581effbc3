#pragma once

#include <platform_backend_gate.h>

#include <cstdint>

// SDL's types as SDL itself declares them, so that the backend's headers do not pull <SDL.h>
// into app/; a mismatch with SDL's own declarations fails to compile in sdl_*.cpp.
struct SDL_Window;
union SDL_Event;
struct SDL_WindowEvent;
struct SDL_TouchFingerEvent;
struct SDL_MouseButtonEvent;
struct SDL_MouseMotionEvent;
struct SDL_ControllerAxisEvent;
struct SDL_ControllerButtonEvent;
struct _SDL_GameController;
using SDL_GLContext = void*;
using SDL_Keycode = int32_t;
using SDL_TouchID = int64_t;
using SDL_FingerID = int64_t;
