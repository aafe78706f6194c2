"""The hand-clap and the demo song, synthesised from nothing.

The song follows the demo chart: the chart's notes drive the drums, plucks, leads, rolls and
risers (so every note has a sound at its own time), over a bed of bass, pads and shakers. Every
event is placed by the chart's tempo map, so the music speeds up and slows down with the chart.
"""

import math
import wave

import numpy as np

import chart

SR = 44100
RNG = np.random.default_rng(20240607)
# Peaks of the song (about -6 dBFS once encoded: Vorbis adds some 1.5 dB on transients) and
# of the hand-clap (about -7 dBFS): a clap on top of the loudest moment of the song still stays
# below full scale.
MUSIC_PEAK = 0.43
CLAP_PEAK = 0.45


def midi_hz(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


def env_exp(n, rate):
    t = np.arange(n) / SR
    return np.exp(-t * rate)


def noise(n):
    return RNG.uniform(-1, 1, n)


def band(sig, lo, hi):
    """Band-limits a short signal through its spectrum."""
    spectrum = np.fft.rfft(sig)
    f = np.fft.rfftfreq(len(sig), 1.0 / SR)
    spectrum[(f < lo) | (f > hi)] = 0
    return np.fft.irfft(spectrum, len(sig))


def saw(freq, n, cutoff=3000.0, detune_phase=0.0):
    """A band-limited saw by its harmonics, softened above the cutoff."""
    t = np.arange(n) / SR
    out = np.zeros(n)
    k = 1
    while k * freq < min(cutoff * 2.5, SR / 2 - 1000):
        a = (1.0 / k) * math.exp(-k * freq / cutoff)
        out += a * np.sin(2 * np.pi * k * freq * t + detune_phase * k)
        k += 1
    return out


def adsr(n, attack, decay, sustain, release):
    a = max(1, int(attack * SR))
    d = max(1, int(decay * SR))
    r = max(1, int(release * SR))
    e = np.full(n, sustain, dtype=float)
    e[:min(a, n)] = np.linspace(0, 1, a)[:min(a, n)]
    if a < n:
        seg = e[a:a + d]
        seg[:] = np.linspace(1, sustain, d)[:len(seg)]
    if n > r:
        e[n - r:] *= np.linspace(1, 0, r)
    return e


# ---- Instruments ---------------------------------------------------------------------------------

def kick(vel=1.0):
    n = int(0.42 * SR)
    t = np.arange(n) / SR
    f = 46 + 125 * np.exp(-t * 32)
    body = np.sin(2 * np.pi * np.cumsum(f) / SR) * np.exp(-t * 7.0)
    click = band(noise(n), 1500, 9000) * np.exp(-t * 350) * 0.5
    return np.tanh(1.6 * (body + click)) * 0.9 * vel


def snare(vel=1.0):
    n = int(0.3 * SR)
    t = np.arange(n) / SR
    tone = (np.sin(2 * np.pi * 185 * t) * 0.55 + np.sin(2 * np.pi * 330 * t) * 0.2) * np.exp(-t * 28)
    rattle = band(noise(n), 1200, 9000) * np.exp(-t * 15) * 0.9
    return np.tanh(1.3 * (tone + rattle)) * 0.7 * vel


def clap_sound(vel=1.0, length=0.32):
    """Three quick slaps and a short room tail, kept in the band where a clap lives."""
    n = int(length * SR)
    t = np.arange(n) / SR
    e = np.zeros(n)
    for k, at in enumerate((0.0, 0.0095, 0.019)):
        i = int(at * SR)
        e[i:] += np.exp(-(t[i:] - at) * 190) * (0.85 if k < 2 else 1.0)
    tail_start = int(0.02 * SR)
    e[tail_start:] += 0.55 * np.exp(-(t[tail_start:] - 0.02) * 24)
    body = band(noise(n), 850, 5200) * e
    body += band(noise(n), 5200, 12000) * e * 0.25
    attack = np.minimum(1.0, t / 0.0004)
    return body * attack * vel


def hat(vel=1.0, open_=False):
    n = int((0.45 if open_ else 0.09) * SR)
    s = band(noise(n), 7000, 18000)
    return s * env_exp(n, 12 if open_ else 65) * 0.55 * vel


def crash(vel=1.0):
    n = int(2.2 * SR)
    s = band(noise(n), 3500, 16000) + 0.3 * band(noise(n), 900, 3500)
    return s * env_exp(n, 2.3) * 0.45 * vel


def rim(vel=1.0):
    n = int(0.09 * SR)
    t = np.arange(n) / SR
    s = np.sin(2 * np.pi * 1650 * t) * 0.6 + band(noise(n), 2500, 8000) * 0.5
    return s * np.exp(-t * 70) * 0.55 * vel


def bass_note(m, dur, vel=1.0):
    n = int(dur * SR)
    f = midi_hz(m)
    s = saw(f, n, cutoff=900) * 0.8 + np.sin(2 * np.pi * f / 2 * np.arange(n) / SR) * 0.6
    return np.tanh(1.4 * s) * adsr(n, 0.004, 0.12, 0.65, 0.03) * 0.45 * vel


def pad_chord(notes, dur, vel=1.0, cutoff=1600.0):
    n = int((dur + 0.45) * SR)
    left = np.zeros(n)
    right = np.zeros(n)
    for m in notes:
        f = midi_hz(m)
        for cents, pan in ((-8, 0.2), (0, 0.5), (8, 0.8)):
            v = saw(f * 2 ** (cents / 1200.0), n, cutoff=cutoff,
                    detune_phase=RNG.uniform(0, 2 * np.pi))
            left += v * (1 - pan)
            right += v * pan
    e = adsr(n, 0.22, 0.3, 0.8, 0.45)
    g = 0.05 * vel
    return left * e * g, right * e * g


def pluck(m, vel=1.0, length=0.6):
    n = int(length * SR)
    t = np.arange(n) / SR
    f = midi_hz(m)
    s = np.zeros(n)
    for k in range(1, 9):
        a = (1.0 / k ** 1.6) * (1.0 if k % 2 else 0.45)
        s += a * np.sin(2 * np.pi * k * f * t) * np.exp(-t * (5.5 + 2.2 * k))
    return s * np.minimum(1.0, t / 0.002) * 0.42 * vel


def lead(m, dur, vel=1.0):
    n = int((dur + 0.12) * SR)
    t = np.arange(n) / SR
    f = midi_hz(m)
    vib = 1 + 0.006 * np.sin(2 * np.pi * 5.5 * t) * np.minimum(1.0, np.maximum(0.0, (t - 0.15) / 0.3))
    phase = 2 * np.pi * np.cumsum(f * vib) / SR
    s = np.zeros(n)
    for k in range(1, 12, 2):
        s += np.sin(k * phase) / k * math.exp(-k * f / 2600.0)
    s += 0.5 * np.sin(phase * 2) * 0.3
    return s * adsr(n, 0.012, 0.2, 0.75, 0.12) * 0.2 * vel


def riser(m1, m2, dur, vel=1.0):
    n = int(dur * SR)
    t = np.arange(n) / SR
    u = t / max(dur, 1e-6)
    f = midi_hz(m1) * (midi_hz(m2) / midi_hz(m1)) ** u
    tone = np.sin(2 * np.pi * np.cumsum(f) / SR) + 0.3 * np.sin(4 * np.pi * np.cumsum(f) / SR)
    swell = band(noise(n), 2000, 12000) * u ** 2 * 0.5
    e = np.minimum(1.0, u * 3) * (0.35 + 0.65 * u)
    return (tone * 0.25 + swell) * e * 0.5 * vel


# ---- The song ------------------------------------------------------------------------------------

CHORD_TONES = {"Am": [9, 0, 4], "F": [5, 9, 0], "C": [0, 4, 7], "G": [7, 11, 2]}
BASS_ROOT = {"Am": 45, "F": 41, "C": 48, "G": 43}


def voiced(pcs, low, count):
    """The chord's pitch classes, stacked upwards from low."""
    out = []
    m = low
    while len(out) < count:
        if m % 12 in pcs:
            out.append(m)
        m += 1
    return out


class Mix:
    def __init__(self, seconds):
        self.n = int(seconds * SR)
        self.dry = np.zeros((2, self.n))
        self.wet = np.zeros((2, self.n))   # reverb send
        self.duck = np.zeros((2, self.n))  # pads and bass, ducked by the kick
        self.kicks = []

    def add(self, t, sig, pan=0.5, send=0.0, bus="dry", right=None):
        i = int(round(t * SR))
        if i >= self.n:
            return
        left = sig if right is None else sig
        r = right if right is not None else sig
        j = min(self.n, i + len(left))
        if i < 0:
            left, r, i = left[-i:], r[-i:], 0
            j = min(self.n, len(left))
        target = self.duck if bus == "duck" else self.dry
        gl, gr = (1.0, 1.0) if right is not None else (math.sqrt(2 * (1 - pan)), math.sqrt(2 * pan))
        target[0, i:j] += left[:j - i] * gl
        target[1, i:j] += r[:j - i] * gr
        if send:
            self.wet[0, i:j] += left[:j - i] * gl * send
            self.wet[1, i:j] += r[:j - i] * gr * send


def music_time(measure, step):
    return chart.OFFSET + chart.measure_time(measure, step)


def build_song():
    end = music_time(chart.LAST_MEASURE + 1, 0) + 2.5
    mix = Mix(end)
    info, notes, _ = chart.parse_ksq(chart.ksq_text("a", "b", "c"))

    # -- the bed --
    for m in range(1, chart.LAST_MEASURE + 1):
        sec = chart.section_of(m)
        ch = chart.chord_of(m)
        t0 = music_time(m, 0)
        t1 = music_time(m + 1, 0)
        beat = (t1 - t0) / 4
        if m == chart.LAST_MEASURE:
            pl, pr = pad_chord(voiced(CHORD_TONES[ch], 57, 4), 3.0, vel=1.2)
            mix.add(t0, pl, right=pr, send=0.5, bus="duck")
            mix.add(t0, bass_note(BASS_ROOT[ch] - 12, 2.5, 1.1), bus="duck")
            mix.add(t0, crash(1.0), pan=0.6, send=0.3)
            continue
        cutoff = {"intro": 900, "build": 900 + 250 * (m - 13), "outro": 1300}.get(sec, 1700)
        pl, pr = pad_chord(voiced(CHORD_TONES[ch], 55 if m % 2 else 57, 4), t1 - t0,
                           vel=1.3 if sec in ("intro", "outro") else 1.0, cutoff=cutoff)
        mix.add(t0, pl, right=pr, send=0.45, bus="duck")
        root = BASS_ROOT[ch]
        if sec == "intro":
            mix.add(t0, bass_note(root, (t1 - t0) * 0.95, 0.8), bus="duck")
        elif sec == "outro":
            for h in range(2):
                mix.add(t0 + h * 2 * beat, bass_note(root, 2 * beat * 0.9, 0.85), bus="duck")
        elif sec in ("drive", "climax"):
            for s in range(16):
                mrt = root + (12 if s % 4 == 2 else 0)
                mix.add(music_time(m, s), bass_note(mrt, beat / 4 * 0.8, 0.9 if s % 2 == 0 else 0.7),
                        bus="duck")
        else:
            for s in range(0, 16, 2):
                mrt = root + (12 if s % 4 == 2 else 0)
                mix.add(music_time(m, s), bass_note(mrt, beat / 2 * 0.85, 0.85), bus="duck")
        if sec not in ("intro",):
            for s in range(16):
                v = (0.22 if s % 2 else 0.12) * (0.6 if sec == "outro" else 1.0)
                mix.add(music_time(m, s), hat(v), pan=0.7)
        if m in (1, 5, 9, 17, 25, 33):
            mix.add(t0, crash(0.8), pan=0.35, send=0.3)
    # a swell into the first beat, during the offset
    n = int(chart.OFFSET * SR)
    sw = band(noise(n), 1500, 9000) * np.linspace(0, 1, n) ** 2 * 0.25
    mix.add(0.0, sw, pan=0.5, send=0.4)

    # -- the chart's own sounds --
    chain_owner = None
    for i, n_ in enumerate(notes):
        m = n_.measure
        step = (n_.position - 1) * 16.0 / (n_.division - 1)
        t = music_time(m, step)
        ch = CHORD_TONES[chart.chord_of(m)]
        sec = chart.section_of(m)
        k = n_.kind
        if m == chart.LAST_MEASURE:
            if n_.lane == 4:
                mix.add(t, kick(1.0))
            elif n_.lane == 3:
                mix.add(t, snare(0.9), send=0.4)
            continue
        if k == "1":
            if n_.lane == 4:
                mix.add(t, kick(1.0))
                mix.kicks.append(t)
            elif n_.lane == 3:
                mix.add(t, snare(1.0), pan=0.45, send=0.25)
                if sec in ("drive", "climax"):
                    mix.add(t, clap_sound(0.5), pan=0.55, send=0.3)
            elif n_.lane == 1:
                mix.add(t, hat(0.5, open_=True), pan=0.65)
            else:
                tones = voiced(ch, 64, 4)
                mix.add(t, pluck(tones[int(step) // 4 % 4] + 12, 0.8), pan=0.4, send=0.35)
        elif k in "456":
            if n_.lane == 1:
                mix.add(t, hat(0.9), pan=0.62)
            elif n_.lane == 3:
                mix.add(t, snare(0.55 if k == "5" else 0.8), pan=0.45, send=0.2)
            else:
                mix.add(t, rim(0.9), pan=0.35, send=0.2)
        elif k in "2X":
            end = next(e for e in notes[i:] if e.kind in "3x")
            te = music_time(end.measure, (end.position - 1) * 16.0 / (end.division - 1))
            if k == "2":
                # the pitch of a hold follows its lane: the top lane sings highest
                tones = voiced(ch, 60, 4)
                held = tones[4 - n_.lane]
                n_.pitch = held
            else:
                start = next(j for j in range(i, -1, -1) if notes[j].kind == "2" and
                             notes[j].lane == n_.lane)
                held = notes[start].pitch
            mix.add(t, lead(held + 12, te - t, 0.9), pan=0.5, send=0.4)
        elif k in "RS":
            end = next(e for e in notes[i:] if e.kind in "s6")
            te = music_time(end.measure, (end.position - 1) * 16.0 / (end.division - 1))
            s = step
            mm = m
            count = 0
            total = max(1, int(round((te - t) / ((music_time(m, 1) - music_time(m, 0))))))
            tt = t
            while tt < te - 1e-6:
                v = 0.35 + 0.6 * count / total
                if n_.lane == 1:
                    mix.add(tt, hat(v), pan=0.6)
                else:
                    mix.add(tt, snare(v * 0.8), pan=0.45, send=0.15)
                count += 1
                s += 1
                if s >= 16:
                    s -= 16
                    mm += 1
                tt = music_time(mm, s)
        elif k == "7" or k.lower() in "abcdefz":
            if k == "7":
                chain_owner = n_.lane
            row = chart.row_of(n_, chain_owner)
            tones = voiced(ch, 67, 4)
            mix.add(t, pluck(tones[4 - row], 1.0), pan=0.3 + 0.13 * row, send=0.4)
            # an echo a dotted eighth later
            mix.add(t + 0.75 * (music_time(m, 1) - music_time(m, 0)) * 4, pluck(tones[4 - row], 0.35),
                    pan=1.0 - (0.3 + 0.13 * row), send=0.5)
        elif k == "G":
            g = next(e for e in notes if e.kind == "g" and e.measure == m and e.tick >= n_.tick)
            te = music_time(g.measure, (g.position - 1) * 16.0 / (g.division - 1))
            tones = voiced(ch, 64, 4)
            mix.add(t, riser(tones[4 - n_.lane], tones[4 - g.lane] + 12, te - t, 1.0),
                    pan=0.5, send=0.5)
            mix.add(te, crash(0.45), pan=0.7, send=0.3)
    return mix


def reverb(wet, seconds=1.6):
    n = int(seconds * SR)
    t = np.arange(n) / SR
    out = np.zeros_like(wet)
    for ch in range(2):
        ir = noise(n) * np.exp(-t * 3.8)
        ir = band(ir, 150, 7000)
        ir[:int(0.012 * SR)] = 0
        size = 1 << int(math.ceil(math.log2(wet.shape[1] + n)))
        y = np.fft.irfft(np.fft.rfft(wet[ch], size) * np.fft.rfft(ir, size), size)
        out[ch] = y[:wet.shape[1]] * 0.06
    return out


def master(mix):
    duck = np.ones(mix.n)
    t_all = np.arange(mix.n) / SR
    for tk in mix.kicks:
        i = int(tk * SR)
        j = min(mix.n, i + int(0.3 * SR))
        duck[i:j] *= 1 - 0.55 * np.exp(-(t_all[i:j] - tk) * 9)
    out = mix.dry + mix.duck * duck + reverb(mix.wet)
    out = np.tanh(out * 1.1) / 1.1
    # Headroom: the hand-claps are added on top of the music while it plays, and the sum must
    # not clip (the encoder's overshoot stays well inside it too).
    peak = np.max(np.abs(out))
    out *= MUSIC_PEAK / peak
    fade = int(1.5 * SR)
    out[:, -fade:] *= np.linspace(1, 0, fade)
    return out


def write_wav(path, frames, channels):
    data = np.clip(frames, -1, 1)
    pcm = (data * 32767).astype("<i2")
    if channels == 2:
        pcm = pcm.T.reshape(-1)
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def make_handclap(path):
    s = clap_sound(1.0, length=0.28)
    fade = int(0.03 * SR)
    s[-fade:] *= np.linspace(1, 0, fade)
    s *= CLAP_PEAK / np.max(np.abs(s))
    write_wav(path, s, 1)


def make_song_wav(path):
    out = master(build_song())
    write_wav(path, out, 2)
    return out.shape[1] / SR
