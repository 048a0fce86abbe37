// sound_at_the_sink.py on recordings made up from the song, with the
// faults a browser's output can have put in where they are known, and its
// audio clock read as roughly as a page reads it: the judge must tell a
// stall the browser's clock lost as well (no fault) from sound that is lost.
import {it} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import {nativeSong, outDir} from './page_checks.mjs';
import {judgeRecording} from './sink_judge.mjs';

const Rate = 48000;
const LeadMs = 300;       // silence before the song, as parec records before the click
const SongSeconds = 10;
const RecordingStart = 1e12;

// A reading of the audio clock may be up to a block of output behind the
// audio thread: JITTER ms at most (24 ms here, as Chromium's were), the same
// on every run; the first reading is fresh.
function* staleness(jitterMs) {
    let x = 12345;
    yield 0;
    for (;;) {
        x = (x * 1103515245 + 12345) % 2147483648;
        yield (x % 1000) / 1000 * jitterMs;
    }
}

// The song as the sink played it (OUT/recording-NAME.raw), recorded for
// SongSeconds from LeadMs before it: silence, then the song, with a gap of GAP.ms at GAP.at s of the
// song. `stall`: the output stopped there and went on later (the audio
// clock stops too), else the song's samples there were lost (the audio
// clock goes on). The clock is read every 100 ms, GAP.jitterMs rough.
function makeCase(name, {at, ms, stall, jitterMs = 24}) {
    const song = nativeSong(Rate);
    const samples = new Float32Array((LeadMs + SongSeconds * 1000) * Rate / 1000);
    const gapAt = Math.round(at * Rate), gapLength = ms * Rate / 1000, lead = LeadMs * Rate / 1000;
    for (let i = 0; i < SongSeconds * Rate; ++i) {
        if (i >= gapAt && i < gapAt + gapLength && !stall) continue;
        const place = lead + i + (stall && i >= gapAt ? gapLength : 0);
        if (place < samples.length) samples[place] = song[i] / 32767;
    }
    const recording = path.join(outDir, `recording-${name}.raw`);
    fs.writeFileSync(recording, Buffer.from(samples.buffer));
    const clocks = [], stale = staleness(jitterMs);
    for (let wall = 100; wall < SongSeconds * 1000; wall += 100) {
        const stopped = stall ? Math.min(ms, Math.max(0, wall - at * 1000)) : 0;
        clocks.push([RecordingStart + LeadMs + wall, (wall - stopped - stale.next().value) / 1000]);
    }
    return {recording, recordingStart: RecordingStart, songRate: Rate, clocks};
}

// Sound lost for less than the clock's roughness (plus 5 ms) is taken for a
// stall of the output: the judge can tell them apart only beyond that.
const Cases = [
    // [label, the gap, the faults expected (each matched by one of those found)]
    ['a stall the clock lost too', {at: 2.2, ms: 14, stall: true}, []],
    ['a longer stall the clock lost too', {at: 3, ms: 60, stall: true}, []],
    ['sound lost, the clock going on', {at: 2.2, ms: 40, stall: false}, [/^a dropout of 40 ms at 2\.200 s/]],
    ['sound lost in the song\'s first moments, the clock read fresh', {at: 0.15, ms: 40, stall: false, jitterMs: 0},
     [/^a dropout of \d+ ms at 0\.15\d s/]],
];

for (const [label, gap, expected] of Cases) {
    it(`the judge: ${label} (${gap.ms} ms at ${gap.at} s)`, () => {
        const name = `judge-${label.replace(/\W+/g, '-')}`;
        const {figures, faults} = judgeRecording(name, makeCase(name, gap));
        assert.equal(figures.songStartInRecordingMs, LeadMs, 'the song\'s start');
        if (expected.length === 0) assert.deepEqual(faults, []);
        for (const pattern of expected) assert.ok(faults.some(fault => pattern.test(fault)), faults.join('; '));
    });
}
