#!/usr/bin/env python3
"""The game as scripts/play starts it is heard: the windowed game, on SDL's offscreen driver,
sends its sound to OpenAL Soft's wave-file driver, and the file holds a real signal.

usage: window_sound.py ROADWISE
"""
import math
import os
import struct
import subprocess
import sys
import tempfile


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    pos, bits, channels, samples = 12, 16, 1, b""
    while pos + 8 <= len(data):
        kind, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + size]
        if kind == b"fmt ":
            channels = struct.unpack_from("<H", body, 2)[0]
            bits = struct.unpack_from("<H", body, 14)[0]
        elif kind == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if bits == 16:
        values = [v / 32768.0 for v in struct.unpack(f"<{len(samples) // 2}h", samples)]
    elif bits == 32:
        values = list(struct.unpack(f"<{len(samples) // 4}f", samples))
    else:
        raise ValueError(f"{path}: {bits}-bit samples")
    return values, channels


def main():
    game = sys.argv[1]
    with tempfile.TemporaryDirectory() as scratch:
        wav = os.path.join(scratch, "out.wav")
        conf = os.path.join(scratch, "alsoft.conf")
        with open(conf, "w") as f:
            f.write(f"[wave]\nfile = {wav}\n")
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="wave",
                   ALSOFT_CONF=conf, LP_NUM_THREADS="2",
                   ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
        data = os.path.join(scratch, "data")
        subprocess.run([game, "--width", "640", "--height", "360", "--frames", "400",
                        "--data-dir", data], env=env, check=True, timeout=300,
                       stdout=subprocess.DEVNULL)
        if not os.path.exists(wav):
            print("no sound was written: the game opened no sound device")
            return 1
        values, channels = read_wav(wav)
        half = values[len(values) // 2:]
        rms = math.sqrt(sum(v * v for v in half) / max(len(half), 1))
        seconds = len(values) / channels / 44100.0
        print(f"seconds: {seconds:.1f}")
        print(f"rms_dbfs: {20 * math.log10(rms) if rms > 0 else -999.0:.1f}")
        # The starting screen's music plays from the first seconds: silence here means the
        # window never opened a sound device.
        return 0 if rms > 10 ** (-50 / 20) else 1


if __name__ == "__main__":
    sys.exit(main())
