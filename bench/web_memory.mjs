// The web page's memory through runs of the demo, in Debian's chromium
// (headless) and firefox-esr (headed, on an X display with a sound server).
// Not a test: nothing here passes or fails. See docs/web-memory.md.
//
// Usage (after npm ci in tests/web; pages served with scripts/serve-web.sh):
//   node bench/web_memory.mjs [--reps N] [--runs N] [--play S] [--idle S] [--engines chromium,firefox] NAME=URL ...
// Firefox needs DISPLAY and PULSE_SERVER (scripts/test-web.sh shows how).
//
// Each repetition opens every page in a fresh browser and reads it at:
// loaded (start screen), 5 s into a run (--play), 1 s after Escape ends it, and so
// for three runs (--runs); with --idle S, once more S seconds later. The
// page's process is the content process that works while the page keeps
// its thread busy. Each reading: the renderer's (content process's) RSS, PSS and
// USS from /proc/PID/smaps_rollup, the PSS of the whole browser, the page's
// WebAssembly memory, and in chromium the JS heap (CDP Runtime.getHeapUsage).
// Chromium is visited twice: read as it is, and with --js-flags=--expose-gc
// after two gc() calls before each reading. Firefox offers a page no way to
// collect: it is read as it is.
import fs from 'node:fs';

import {Engines} from '../tests/web/engines.mjs';

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
const MB = 1024 * 1024;
const SettleMs = 1000;

const args = process.argv.slice(2);
let reps = 3, runs = 3, playSeconds = 5, idleSeconds = 0, engineNames = ['chromium'];
const pages = [];
while (args.length) {
    const arg = args.shift();
    if (arg === '--reps') reps = Number(args.shift());
    else if (arg === '--runs') runs = Number(args.shift());
    else if (arg === '--play') playSeconds = Number(args.shift());
    else if (arg === '--idle') idleSeconds = Number(args.shift());
    else if (arg === '--engines') engineNames = args.shift().split(',');
    else if (arg.includes('=')) pages.push({name: arg.slice(0, arg.indexOf('=')), url: arg.slice(arg.indexOf('=') + 1)});
    else throw new Error(`unknown argument ${arg}`);
}
if (!pages.length) throw new Error('usage: node bench/web_memory.mjs [--reps N] [--runs N] [--play S] [--idle S] [--engines chromium,firefox] NAME=URL ...');

// ---- processes ----------------------------------------------------------------
function children() {
    const map = new Map();
    for (const entry of fs.readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
            const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
            if (!map.has(ppid)) map.set(ppid, []);
            map.get(ppid).push(Number(entry));
        } catch { /* gone meanwhile */ }
    }
    return map;
}

function tree(root) {
    const map = children(), all = [root];
    for (let i = 0; i < all.length; ++i) all.push(...(map.get(all[i]) ?? []));
    return all;
}

function rollup(pid) {
    const text = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    const kb = name => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(text)?.[1] ?? 0) * 1024;
    return {rss: kb('Rss'), pss: kb('Pss'), uss: kb('Private_Clean') + kb('Private_Dirty')};
}

// (Chromium's zygote rewrites its children's command lines as one string.)
const commandLine = pid => fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/).filter(Boolean);
const isContent = {
    chromium: argv => argv.includes('--type=renderer') && !argv.includes('--extension-process'),
    firefox: argv => argv.includes('-contentproc') && argv.at(-1) === 'tab',
};

function cpuTicks(pid) {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return Number(fields[11]) + Number(fields[12]);
}

function contentProcesses(engine, browserPid) {
    return tree(browserPid).filter(pid => {
        try {
            return isContent[engine](commandLine(pid));
        } catch {
            return false;
        }
    });
}

// The page's process: the content process that works while the page keeps
// its thread busy, three times 400 ms (Chromium has others beside it: the
// empty first tab, its own WebUI pages, which may be busy starting, a spare).
async function pageProcess(engine, browserPid, tab) {
    const pids = contentProcesses(engine, browserPid);
    const worked = pids.map(() => 0);
    for (let round = 0; round < 3; ++round) {
        const before = pids.map(cpuTicks);
        await tab.evaluate('(() => { const end = performance.now() + 400; while (performance.now() < end); return 0; })()');
        pids.forEach((pid, i) => { worked[i] += cpuTicks(pid) - before[i]; });
    }
    return pids[worked.indexOf(Math.max(...worked))];
}

// The page's process's figures, and the PSS of the whole browser.
function memory(browserPid, pagePid) {
    let totalPss = 0;
    for (const pid of tree(browserPid)) {
        try {
            totalPss += rollup(pid).pss;
        } catch { /* gone meanwhile */ }
    }
    return {pid: pagePid, ...rollup(pagePid), totalPss};
}

// ---- one visit ------------------------------------------------------------------
const WasmBytes = `(typeof wasmMemory !== 'undefined' ? wasmMemory.buffer.byteLength
                    : window.Module && Module.HEAP8 ? Module.HEAP8.length : null)`;
const Rate = `(() => { const c = window.Module && (Module.inviteAudio && Module.inviteAudio.context ||
                                             Module.SDL2 && Module.SDL2.audioContext);
                      return c ? c.sampleRate : null; })()`;
const Overlay = `(() => { const o = document.getElementById('overlay');
                          return o.hidden ? '' : document.getElementById('message').textContent; })()`;

async function waitFor(tab, text, timeout = 20000) {
    const deadline = Date.now() + timeout;
    while (!(await tab.evaluate(Overlay)).includes(text)) {
        if (Date.now() > deadline) throw new Error(`timed out waiting for "${text}"`);
        await sleep(50);
    }
}

async function reading(browser, pagePid, tab, cdp) {
    const figures = {...memory(browser.puppeteer.process().pid, pagePid), wasm: await tab.evaluate(WasmBytes),
                     rate: await tab.evaluate(Rate)};
    if (cdp) {
        const heap = await cdp.send('Runtime.getHeapUsage');
        figures.jsUsed = heap.usedSize;
        figures.jsTotal = heap.totalSize;
        if (heap.backingStorageSize !== undefined) figures.backing = heap.backingStorageSize;
    }
    return figures;
}

// One visit in a fresh browser; with `collect`, two gc() calls before each reading.
async function visit(engineName, url, collect) {
    const engine = Engines[engineName];
    const browser = await engine.launch({extraArgs: collect ? ['--js-flags=--expose-gc'] : []});
    const points = [];
    try {
        const tab = await browser.open(url);
        const cdp = engineName === 'chromium' ? await tab.page.createCDPSession() : null;
        let pagePid = null;
        const read = async point => {
            await sleep(SettleMs);
            if (collect) {
                await tab.evaluate('gc(), 0');
                await sleep(200);
                await tab.evaluate('gc(), 0');
                await sleep(300);
            }
            points.push({point, ...(await reading(browser, pagePid, tab, cdp))});
        };
        await waitFor(tab, 'click or press a key');
        await sleep(2000);
        pagePid = await pageProcess(engineName, browser.puppeteer.process().pid, tab);
        await read('loaded');
        for (let run = 1; run <= runs; ++run) {
            await tab.click('#overlay');
            await sleep(playSeconds * 1000 - SettleMs);
            if (await tab.evaluate(Overlay)) throw new Error(`run ${run} did not start: ${await tab.evaluate(Overlay)}`);
            await read(`playing ${run}`);
            await tab.press('Escape');
            await waitFor(tab, 'the end');
            await read(`ended ${run}`);
        }
        if (idleSeconds) {
            await sleep(idleSeconds * 1000 - SettleMs);
            await read(`${idleSeconds} s later`);
        }
        if (tab.problems.length) console.error(`${engineName} ${url}: ${tab.problems.join('; ')}`);
    } finally {
        await browser.close();
    }
    return points;
}

// ---- all of it --------------------------------------------------------------------
const results = [];
for (const engine of engineNames) {
    for (let rep = 1; rep <= reps; ++rep) {
        for (const {name, url} of pages) {
          for (const collect of engine === 'chromium' ? [false, true] : [false]) {
            for (const p of await visit(engine, url, collect)) {
                results.push({engine, page: name, gc: collect, rep, ...p});
                console.log(JSON.stringify(results.at(-1)));
            }
          }
        }
    }
}

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mb = v => (v / MB).toFixed(1);
const span = values => values.some(v => v == null) ? '-'
    : `${mb(median(values))} (${mb(Math.min(...values))}-${mb(Math.max(...values))})`;
const columns = ['uss', 'pss', 'rss', 'totalPss', 'jsUsed', 'backing', 'wasm'];
console.log(`\nMB, median (min-max) of ${reps}; renderer USS/PSS/RSS, whole browser PSS, JS heap used, ` +
            'array buffer backing stores, wasm memory');
for (const engine of engineNames) {
    for (const [{name}, collect] of pages.flatMap(page => [[page, false], [page, true]])) {
        const rows = results.filter(r => r.engine === engine && r.page === name && r.gc === collect);
        if (!rows.length) continue;
        console.log(`\n${engine} ${name}${collect ? ', read after gc()' : ''}\n` +
                    `| point | ${columns.join(' | ')} |\n|${' --- |'.repeat(columns.length + 1)}`);
        for (const point of [...new Set(rows.map(r => r.point))]) {
            const at = rows.filter(r => r.point === point);
            console.log(`| ${point} | ${columns.map(c => span(at.map(r => r[c]))).join(' | ')} |`);
        }
    }
}
