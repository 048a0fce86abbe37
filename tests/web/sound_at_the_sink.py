#!/usr/bin/python3
"""What a PulseAudio null sink played, against the song: dropouts, song heard
out of place, and the picture against the sound.

Usage: sound_at_the_sink.py CASE.json
CASE.json names
  recording      the sink's monitor as parec wrote it: mono float32 at 48000 Hz
  recordingStart the wall time (ms since the epoch) of the recording's first sample
  song           the song as `invite-tool song --raw` wrote it (16-bit mono)
  songRate       the rate the song was rendered at (the sink resamples it to 48000)
  pictures       [[wall ms, demo t in s, audio clock in s], ...]: the picture's t
                 at those moments, and the page's audio clock (AudioContext.
                 currentTime) where there is one
  clocks         (optional) [[wall ms, audio clock in s], ...]: more readings
                 of the audio clock, from the song's start on
  pictureRule    "within" (each within pictureLimitMs of the sound) or "steady"
                 (a picture that follows its own clock from a start of its
                 own, as the native demo's: the median offset of each 5 s
                 within pictureLimitMs of the median of all; the times are
                 noted as the demo's time lines arrive, now and then late)
  pictureLimitMs
Prints one JSON line of figures and the faults found; exit status 1 when
there is a fault.

The song's start is found in the recording by cross-correlation. Then, with
the song where it should be from there on:
- a dropout is 5 ms or more in a row where the song is loud and the
  recording is silent;
- song out of place is a loud stretch of 100 ms that is not the song at that
  place, but is the song elsewhere (lost or played twice) or no song at all.
A browser whose own output stalls (a machine too busy to run its audio
thread in time) plays silence and then the song on from where it was,
later; its audio clock loses that time against the wall clock. A dropout the
audio clock lost as well, and song later by what the audio clock lost, are
the browser's, not the page's: they are counted (outputStalls, lostMs) but
are no fault. The picture follows the page's clock, so it is then ahead of
the sound by the time lost: it is compared with the song heard, less that.
"""
import json
import sys

import numpy as np
from scipy import signal

Rate = 48000
Ms = Rate // 1000
LoudRms = 0.02          # a millisecond of the song this loud must be heard
SilentPeak = 1e-3       # a millisecond of the recording this quiet is silence
ShortestDropoutMs = 5
Window = 100 * Ms       # song-in-place checks: windows of 100 ms,
Step = 50 * Ms          # every 50 ms
Similar = 0.9           # normalized correlation of the song in its place
SearchSeconds = 3       # song out of place is looked for this far around
PlaceSlack = 25 * Ms    # the song's place, within this (the audio clock moves in blocks)
Moment = 250 * Ms        # the song's start: the first of its moments this long
FirstMoments = 2 * Rate  # that fits, looked for this far into the song


def reference(song_file, song_rate):
    song = np.fromfile(song_file, dtype='<i2').astype(np.float64) / 32767.0
    if song_rate != Rate:
        g = np.gcd(Rate, song_rate)
        song = signal.resample_poly(song, Rate // g, song_rate // g)
    return song


def quiet(piece):
    """Whether the song is too quiet over PIECE to be judged there."""
    return np.sqrt(np.mean(piece * piece)) < LoudRms


def ncc(a, b):
    d = np.sqrt(np.dot(a, a) * np.dot(b, b))
    return float(np.dot(a, b) / d) if d > 0 else 0.0


def fits(piece, haystack):
    """How well piece fits haystack at each offset (normalized correlation)."""
    c = signal.correlate(haystack, piece, mode='valid', method='fft')
    squares = np.concatenate(([0.0], np.cumsum(haystack * haystack)))
    energy = squares[len(piece):] - squares[:-len(piece)]
    return c / np.sqrt(np.maximum(energy, 1e-12) * np.dot(piece, piece))


def best_lag(piece, haystack):
    """The offset in haystack where piece fits best, and how well."""
    score = fits(piece, haystack)
    i = int(np.argmax(score))
    return i, float(score[i])


def song_start(rec, ref, lost_at_index):
    """The recording's index of the song's first sample, and how many seconds
    of the song agree on it.
    Each second of the song from 2 s on that the recording's first 20 s hold
    says where the song began, less what the output had lost by then
    (lost_at_index: ms, by the recording's index); the place most of them
    agree on (within 5 ms) wins, and is refined by the song's first moments.
    One piece is not enough: the song repeats its bars (a short piece fits
    at each repeat), its first seconds may hold a start-up glitch, and a
    longer piece that spans a stall of the browser's output (a hidden tab, a
    busy machine) fits nowhere."""
    votes = []
    for second in range(2, 12):
        piece = ref[second * Rate:(second + 1) * Rate]
        if len(piece) < Rate or (second + 1) * Rate > len(rec):
            break
        lag, score = best_lag(piece, rec[:20 * Rate])
        if score >= Similar:
            votes.append((lag - second * Rate - int(lost_at_index(lag) * Ms), score))
    if not votes:
        return 0, 0
    agree = [[v for v in votes if abs(v[0] - u[0]) <= 5 * Ms] for u in votes]
    best = max(agree, key=len)
    start = int(np.median([v[0] for v in best]))
    # What the output had lost is known only as near as the audio clock's
    # readings tell, and a reading may be a block of output (20 ms and more)
    # behind the audio thread: the start is where the song's first loud
    # moments fit, near the place the seconds agree on.
    for at in range(0, FirstMoments, Moment):
        piece = ref[at:at + Moment]
        if quiet(piece):
            continue
        lo = max(0, start + at - PlaceSlack)
        lag, score = best_lag(piece, rec[lo:start + at + PlaceSlack + Moment])
        if score >= Similar:
            return lo + lag - at, len(best)
    return start, len(best)


def millisecond_blocks(x):
    n = len(x) // Ms
    return x[:n * Ms].reshape(n, Ms)


def main():
    case = json.load(open(sys.argv[1]))
    rec = np.fromfile(case['recording'], dtype='<f4').astype(np.float64)
    ref = reference(case['song'], case['songRate'])
    faults = []
    # The time the browser's output lost (ms: the wall clock's time less the
    # audio clock's since the first reading), by the recording's index. It is
    # known at the readings only: between two readings it is anywhere from
    # the one to the other.
    pictures = case.get('pictures', [])
    clocked = case.get('clocks') or [[p[0], p[2]] for p in pictures if len(p) > 2 and p[2] is not None]
    if len(clocked) >= 2:
        walls, clock = np.array(clocked).T
        lost = np.maximum(0.0, (walls - walls[0]) - 1000.0 * (clock - clock[0]))
        lost_where = (walls - case['recordingStart']) * Rate / 1000.0
    else:
        lost_where, lost = np.array([0.0, 1.0]), np.array([0.0, 0.0])

    def lost_at_index(index):
        return float(np.interp(index, lost_where, lost))

    def lost_between_readings(first, last):
        """The least and the most the output had lost at the readings from
        the one before the recording's index first to the one after last."""
        a, b = int(np.searchsorted(lost_where, first)), int(np.searchsorted(lost_where, last))
        around = lost[max(0, a - 1):b + 1]
        return float(around.min()), float(around.max())

    def lost_around(position, before, after):
        """What the output lost around the song's position (samples), from
        `before` samples before the recording's place for it to `after`
        samples after: the place is later by what the output lost, so it is
        looked for again with that."""
        least, most = lost_between_readings(start + position, start + position)
        for _ in range(2):
            least, most = lost_between_readings(start + position + int(least * Ms) - before,
                                                start + position + int(most * Ms) + after)
        return least, most

    start, start_agreement = song_start(rec, ref, lost_at_index)
    figures = {'recordedSeconds': round(len(rec) / Rate, 2), 'songStartAgreement': start_agreement}
    if start_agreement < 2:
        faults.append('the song\'s start is not in the recording (no two of its seconds agree on a place)')
        print(json.dumps({'figures': figures, 'faults': faults}))
        return 1
    figures['songStartInRecordingMs'] = round(start / Ms, 1)
    if len(clocked) >= 2:
        figures['lostMs'] = round(float(lost[-1]))
    # The stretch of the recording that holds the song from its start on.
    span = min(len(rec) - start, len(ref))
    if start < 0 or span < Rate:
        faults.append(f'the song starts at {start / Ms:.0f} ms of a {len(rec) / Rate:.1f} s recording')
        print(json.dumps({'figures': figures, 'faults': faults}))
        return 1
    heard, song = rec[start:start + span], ref[:span]

    # Dropouts: the recording silent where the song it holds there is loud;
    # that is the song earlier by what the output had lost by then.
    loud = np.sqrt((millisecond_blocks(song) ** 2).mean(axis=1)) >= LoudRms
    silent = np.abs(millisecond_blocks(heard)).max(axis=1) < SilentPeak
    behind = np.round([lost_at_index(start + m * Ms) for m in range(len(silent))]).astype(int)
    held = np.arange(len(silent)) - behind
    loud = np.where(held >= 0, loud[np.clip(held, 0, len(loud) - 1)], False)
    gap = np.concatenate(([0], (loud & silent).astype(np.int8), [0]))
    edges = np.flatnonzero(np.diff(gap))
    runs = [(a, b - a) for a, b in zip(edges[::2], edges[1::2]) if b - a >= ShortestDropoutMs]
    # Dropouts the audio clock lost as well (within a second around them;
    # a dropout is at the recording's place start + a ms).
    def lost_across(a, n):
        least, most = lost_between_readings(start + (a - 1000) * Ms, start + (a + n + 1000) * Ms)
        return most - least
    stalled = [(a, n) for a, n in runs if lost_across(a, n) >= n - ShortestDropoutMs]
    runs = [r for r in runs if r not in stalled]
    figures['outputStalls'] = len(stalled)
    figures['dropouts'] = len(runs)
    figures['dropoutMs'] = int(sum(n for _, n in runs))
    for at, n in runs[:10]:
        faults.append(f'a dropout of {n} ms at {at / 1000:.3f} s of the song')

    # Song out of place, window by window where the song is loud.
    out_of_place, at_stalls = [], 0
    for w in range(0, span - Window, Step):
        piece = song[w:w + Window]
        if quiet(piece):
            continue
        got = heard[w:w + Window]
        if np.abs(got).max() < SilentPeak:
            continue  # silence: a dropout, counted above
        # A window that holds a stall of the output the audio clock lost as
        # well holds the song on both sides of the gap, at two places: the
        # stall is counted above, the song on each side in the windows next
        # to it.
        if any(a * Ms - Window < w < (a + n) * Ms for a, n in stalled):
            continue
        # In place: where the song started, later by what the output lost;
        # between two readings of the audio clock that is anywhere from the
        # one reading's figure to the other's.
        least, most = lost_around(w, 0, Window)
        first, last = start + w + int(least * Ms), start + w + int(most * Ms)
        if last + PlaceSlack + Window > len(rec):
            break
        if best_lag(piece, rec[max(0, first - PlaceSlack):last + PlaceSlack + Window])[1] >= Similar:
            continue
        # A stall of the output need not be silent (Chromium's was not
        # always): where the audio clock lost time between the readings
        # around the window, the window holds the gap, and the song on each
        # side of it at two places; the windows beyond are judged as ever.
        if most - least >= ShortestDropoutMs:
            at_stalls += 1
            continue
        lo = max(0, w - SearchSeconds * Rate)
        at, score = best_lag(got, ref[lo:w + Window + SearchSeconds * Rate])
        shift = (w - (lo + at)) / Ms  # ms: > 0, this is song from earlier (played again)
        out_of_place.append((w / Rate, shift if score >= Similar else None))
    figures['outOfPlaceWindows'] = len(out_of_place)
    figures['windowsAtStalls'] = at_stalls
    for at, shift in out_of_place[:10]:
        faults.append(f'at {at:.2f} s of the song: ' +
                      (f'the song from {shift:+.0f} ms away' if shift is not None else 'not the song'))

    # The picture against the sound.
    offsets = []
    # The song is in its place, later by what the output lost (checked
    # above): the sound at a moment is the song at the recording's place
    # less that, so the picture's t less the song's place there is the
    # picture ahead of the sound, less what the output lost.
    for wall, t, *_ in pictures:
        index = (wall - case['recordingStart']) * Rate / 1000.0
        if start <= index < len(rec):
            offsets.append(1000.0 * t - (index - start) / Ms)
    if offsets:
        figures['pictureAheadOfSoundLessLostMs'] = [round(o) for o in offsets]
        limit = case.get('pictureLimitMs', 50)
        if case.get('pictureRule', 'within') == 'within':
            worst = max(offsets, key=abs)
            if abs(worst) > limit:
                faults.append(f'the picture is {worst:+.0f} ms from the sound (at most {limit} allowed)')
        else:
            middle = float(np.median(offsets))
            walls = [p[0] for p in pictures][:len(offsets)]
            parts = {}
            for wall, o in zip(walls, offsets):
                parts.setdefault(int((wall - walls[0]) // 5000), []).append(o)
            moved = max(abs(float(np.median(p)) - middle) for p in parts.values())
            figures['pictureMovedMs'] = round(moved)
            if moved > limit:
                faults.append(f'the picture against the sound moves by {moved:.0f} ms '
                              f'(at most {limit} allowed)')
    print(json.dumps({'figures': figures, 'faults': faults}))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
