#pragma once
// Included by every header in platform/backends/. Only targets that link a backend (app, its
// tests and benchmarks) have this folder on their include path, so a game module or the
// platform core that reaches for a backend header stops here at compile time.
