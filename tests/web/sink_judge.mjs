// Runs sound_at_the_sink.py on a recording of the null sink: what the
// speakers got, against the song rendered by the native invite-tool.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {nativeSong, outDir} from './page_checks.mjs';

const PictureLimitMs = 50;
const python = fs.existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';

// Judges the case LABEL: {recording, recordingStart, songRate, pictures,
// pictureRule, clocks} as sound_at_the_sink.py reads them. Returns its
// {figures, faults}; the case is kept as OUT/recording-LABEL.json.
export function judgeRecording(label, {recording, recordingStart, songRate, pictures = [], pictureRule = 'within',
                                       clocks = []}) {
    const song = path.join(outDir, `song-${songRate}-reference.raw`);
    if (!fs.existsSync(song)) fs.writeFileSync(song, Buffer.from(nativeSong(songRate).buffer));
    const caseFile = path.join(outDir, `recording-${label}.json`);
    fs.writeFileSync(caseFile, JSON.stringify({recording, recordingStart, song, songRate, pictures, clocks,
                                               pictureRule, pictureLimitMs: PictureLimitMs}));
    let report;
    try {
        report = execFileSync(python, ['-B', new URL('./sound_at_the_sink.py', import.meta.url).pathname, caseFile],
                              {encoding: 'utf8'});
    } catch (error) {
        report = error.stdout;
        if (!report) throw error;
    }
    return JSON.parse(report);
}
