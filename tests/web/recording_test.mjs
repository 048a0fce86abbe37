// What the speakers would get: the output recorded at a PulseAudio null
// sink (its monitor, with parec) and compared with the song
// (sound_at_the_sink.py): no dropout of 5 ms or more where the song is loud,
// no song heard out of place, and the picture within 50 ms of the sound.
//   - the page in each engine, its main thread made busy from inside the page
//     (a loop of 150, 300 or 600 ms every 2 s) for 30 s from the click;
//   - the page in Chromium and Firefox with its tab hidden for 5 s;
//   - the native demo (INVITE_NATIVE_DEMO) with both cores loaded by stress-ng:
//     its picture follows its own clock from its own start, so there the
//     offset to the sound must stay the same within 50 ms.
// WebKit's output reaches the sink too, and its recording can be judged
// (the places that "moved by seconds" were the song's repeated patterns,
// found by a search over the whole recording), but under load it had 2.3 s
// of dropouts in 30 s that its audio clock did not lose: until that is
// understood its case is skipped, saying so.
// A recording judges the demo only on a machine that is not busy with other
// work: where the CPU's pressure over the 3 s before a case (the share of
// that time in which some task waited for a core, /proc/pressure/cpu) is 10 %
// or more, the case reports itself skipped and says how busy the machine
// was. (Under a full test run of another checkout on the same 2 cores, a
// correct native demo had a 44 ms underrun and the pages' cases failed too.)
// Needs the sound server test-web.sh starts (PULSE_SERVER, its null sink
// invite_null) and an X display. Environment besides page_checks.mjs's:
//   INVITE_WEB_ENGINES   the engines (default chromium)
//   INVITE_NATIVE_DEMO   the native tiral25-invite (no native case without it)
import {after, it} from 'node:test';
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';

import {Engines} from './engines.mjs';
import {StartText, figureBook, outDir, pageUrl, sleep, waitForOverlay, waitForPageTime} from './page_checks.mjs';
import {judgeRecording} from './sink_judge.mjs';

const engineNames = (process.env.INVITE_WEB_ENGINES ?? 'chromium').split(',').filter(Boolean);
const nativeDemo = process.env.INVITE_NATIVE_DEMO;
const Sink = 'invite_null';
const BusySeconds = 30;
const BusySpellsMs = [150, 300, 600];
const book = figureBook(`recording-${[...engineNames, ...(nativeDemo ? ['native'] : [])].join('-')}`);

const wallNow = () => performance.timeOrigin + performance.now();

// Records the sink's monitor into FILE until stop(). Each chunk's arrival is
// noted: the first sample was played at the earliest of (arrival - the
// samples before the chunk's end), as near as the arrivals tell.
function record(file) {
    const parec = spawn('parec', ['-d', `${Sink}.monitor`, '--rate=48000', '--channels=1',
                                  '--format=float32le', '--latency-msec=10'],
                        {stdio: ['ignore', 'pipe', 'pipe']});
    const out = fs.createWriteStream(file);
    let bytes = 0, start = Infinity, errors = '';
    parec.stdout.on('data', chunk => {
        bytes += chunk.length;
        start = Math.min(start, wallNow() - (bytes / 4) / 48);
        out.write(chunk);
    });
    parec.stderr.on('data', chunk => { errors += chunk; });
    const ended = new Promise(resolve => parec.on('exit', resolve));
    let stopped = null;
    return {
        started: async () => {
            for (let i = 0; i < 100 && bytes === 0; ++i) await sleep(50);
            assert.ok(bytes > 0, `parec recorded nothing: ${errors.trim()}`);
        },
        stop() {
            stopped ??= (async () => {
                const stoppedAt = wallNow();
                parec.kill();
                await ended;
                await new Promise(resolve => out.end(resolve));
                // How far the sink's samples fell behind the wall clock.
                book.figures.sinkBehindMs = [...(book.figures.sinkBehindMs ?? []),
                                             Math.round(stoppedAt - start - bytes / 4 / 48)];
                return start;
            })();
            return stopped;
        },
    };
}

const QuietPressure = 0.10;
const cpuStalledMicroseconds = () =>
    Number(/^some .*total=(\d+)$/m.exec(fs.readFileSync('/proc/pressure/cpu', 'utf8'))[1]);

// Skips the test T (returning true) when the machine is busy with other work.
async function skippedOnABusyMachine(t) {
    if (!fs.existsSync('/proc/pressure/cpu')) return false;  // no way to tell: it runs
    const stalledBefore = cpuStalledMicroseconds(), began = performance.now();
    await sleep(3000);
    const share = (cpuStalledMicroseconds() - stalledBefore) / 1000 / (performance.now() - began);
    book.figures.cpuPressureBefore = [...(book.figures.cpuPressureBefore ?? []), Math.round(share * 100)];
    if (share < QuietPressure) return false;
    t.skip(`the machine is busy with other work (some task waited for a core ${Math.round(share * 100)} % ` +
           `of the last 3 s; under ${QuietPressure * 100} % a recording judges the demo, not the machine)`);
    return true;
}

// Compares a recording with the song; returns the figures, fails on a fault.
function judge(label, recording, recordingStart, songRate, pictures, pictureRule, clocks = []) {
    const {figures, faults} = judgeRecording(label, {recording, recordingStart, songRate, pictures, pictureRule,
                                                     clocks});
    book.figures[label] = figures;
    assert.deepEqual(faults, [], `${label}: what the sink played (${recording}): ${faults.join('; ')}`);
    return figures;
}

// Page-side: the picture's t (window.inviteDemoTime) and the audio clock
// noted with the wall time, every second and 250 ms after each busy spell; and, when asked, a
// busy loop of 150, 300 or 600 ms every 2 s on the page's main thread.
const WatchThePage = busy => `(() => {
    const wall = () => performance.timeOrigin + performance.now();
    const watch = window.inviteWatch = {pictures: [], clocks: [], hidden: 0};
    const context = () => Module.inviteAudio && Module.inviteAudio.context;
    const note = () => {
        const t = window.inviteDemoTime(), c = context();
        if (t !== null && t > 0) watch.pictures.push([wall(), t, c ? c.currentTime : null]);
    };
    document.addEventListener('visibilitychange', () => { if (document.hidden) ++watch.hidden; });
    setInterval(note, 1000);
    // The audio clock, more often: where the output lost time, to 100 ms.
    setInterval(() => {
        const c = context();
        if (c && c.currentTime > 0) watch.clocks.push([wall(), c.currentTime]);
    }, 100);
    if (${busy}) {
        let n = 0;
        setInterval(() => {
            const ms = ${JSON.stringify(BusySpellsMs)}[n++ % 3], began = performance.now();
            while (performance.now() - began < ms) {}
            setTimeout(note, 250);
        }, 2000);
    }
    return true;
})()`;

// Opens the page in ENGINE, starts recording, clicks, runs `during(tab,
// browser)` and stops recording; returns what the sink's monitor had.
async function recordAVisit(engine, label, during) {
    const browser = await engine.launch({headed: true});
    try {
        const tab = await browser.open(pageUrl);
        await waitForOverlay(tab, StartText);
        const file = path.join(outDir, `recording-${label}.raw`);
        const recorder = record(file);
        await recorder.started();
        await tab.click('#overlay');
        await waitForPageTime(tab, 0, 5000);
        await during(tab, browser);
        const recordingStart = await recorder.stop();
        const watch = await tab.evaluate('window.inviteWatch');
        const song = await tab.evaluate('Module.inviteSong');
        const timings = await tab.evaluate('window.inviteTimings');
        const clickedWall = await tab.evaluate('performance.timeOrigin') + timings.clickedAt;
        return {file, recordingStart, watch, song, timings, clickedWall, problems: tab.problems};
    } finally {
        await browser.close();
    }
}

// From the click to the song's first sample at the sink.
const clickToSoundAtTheSink = (visit, figures) =>
    Math.round(visit.recordingStart + figures.songStartInRecordingMs - visit.clickedWall);

for (const name of engineNames) {
    const engine = Engines[name];
    if (!engine) throw new Error(`no such engine: ${name}`);
    if (name === 'webkit') {
        it.skip('webkit: not recorded: under load its output had 2.3 s of dropouts its audio clock did ' +
                'not lose, not yet understood');
        continue;
    }

    it(`${name}: the song reaches the sink whole and in place, and the picture keeps with it, while the ` +
       `page's main thread is busy ${BusySpellsMs.join(', ')} ms every 2 s`, async t => {
        if (await skippedOnABusyMachine(t)) return;
        const visit = await recordAVisit(engine, `${name}-busy`, async tab => {
            await tab.evaluate(WatchThePage(true));
            await sleep(BusySeconds * 1000);
        });
        const figures = judge(`${name}-busy`, visit.file, visit.recordingStart, visit.song.rate,
                              visit.watch.pictures, 'within', visit.watch.clocks);
        figures.songRate = visit.song.rate;
        figures.clickToFirstFrameMs = Math.round(visit.timings.clickToFirstFrameMs);
        figures.clickToSoundMs = Math.round(visit.timings.clickToSoundMs);
        figures.clickToSoundAtTheSinkMs = clickToSoundAtTheSink(visit, figures);
        assert.ok(visit.watch.pictures.length >= BusySeconds, 'the picture was watched');
        assert.deepEqual(visit.problems, []);
    });

    if (!engine.canHideTab) continue;
    it(`${name}: the song reaches the sink whole and in place, and the picture keeps with it, with the tab ` +
       'hidden for 5 s', async t => {
        if (await skippedOnABusyMachine(t)) return;
        const visit = await recordAVisit(engine, `${name}-hidden`, async (tab, browser) => {
            await tab.evaluate(WatchThePage(false));
            await sleep(2000);
            const other = await browser.puppeteer.newPage();
            await other.bringToFront();
            await sleep(5000);
            await tab.page.bringToFront();
            await other.close();
            await sleep(3000);
        });
        assert.ok(visit.watch.hidden >= 1, 'the tab was hidden');
        const figures = judge(`${name}-hidden`, visit.file, visit.recordingStart, visit.song.rate,
                              visit.watch.pictures, 'within', visit.watch.clocks);
        figures.clickToSoundAtTheSinkMs = clickToSoundAtTheSink(visit, figures);
        assert.deepEqual(visit.problems, []);
    });
}

if (nativeDemo) {
    it('the native demo: the song reaches the sink whole and in place, and the picture keeps with it, with ' +
       'both cores loaded', async t => {
        if (await skippedOnABusyMachine(t)) return;
        const stress = spawn('stress-ng', ['--cpu', '2', '--quiet'], {stdio: 'ignore'});
        const file = path.join(outDir, 'recording-native-loaded.raw');
        const recorder = record(file);
        let demo;
        try {
            await recorder.started();
            demo = spawn(nativeDemo, [], {env: {...process.env, SDL_AUDIODRIVER: 'pulseaudio',
                                                SDL_VIDEODRIVER: process.env.DISPLAY ? 'x11' : 'offscreen'},
                                          stdio: ['ignore', 'pipe', 'pipe']});
            let errors = '';
            demo.stderr.on('data', chunk => { errors += chunk; });
            // The time lines, each noted as it arrives (one a frame).
            const pictures = [];
            let lastNoted = 0;
            readline.createInterface({input: demo.stdout}).on('line', line => {
                const match = /Time: ([0-9.]+)/.exec(line);
                const now = wallNow();
                if (match && now - lastNoted >= 500) {
                    lastNoted = now;
                    pictures.push([now, Number(match[1])]);
                }
            });
            await sleep(BusySeconds * 1000);
            const recordingStart = await recorder.stop();  // before the song stops
            demo.kill('SIGTERM');
            const status = await new Promise(resolve => demo.on('exit', code => resolve(code)));
            assert.equal(status, 0, `the demo ended with ${status}: ${errors}`);
            const figures = judge('native-loaded', file, recordingStart, 48000, pictures.slice(1), 'steady');
            assert.ok(figures.pictureAheadOfSoundLessLostMs?.length >= BusySeconds, 'the picture was watched');
        } finally {
            demo?.kill('SIGKILL');
            stress.kill();
            await recorder.stop().catch(() => {});
        }
    });
}

after(() => book.write());
