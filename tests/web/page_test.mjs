// The browser build in a real browser: serves build-web/ on the loopback, drives headless
// chromium over its DevTools pipe (no packages beyond node itself) and checks the page as a
// player meets it, and that recordings replay in it to the desktop's state lines.
//   node page_test.mjs page <source> <web build> <desktop game> [screenshot folder]
//   node page_test.mjs recordings <source> <web build> <desktop game>
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const [mode, source, webBuild, desktopGame, shotFolder] = process.argv.slice(2);
if (!['page', 'recordings'].includes(mode) || !source || !webBuild || !desktopGame) {
  console.error('usage: node page_test.mjs page|recordings <source> <web build> <desktop game> [screenshot folder]');
  process.exit(2);
}
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
for (const [file, what] of [[path.join(webBuild, 'index.html'), 'browser build (scripts/web.sh makes it)'],
  [CHROMIUM, 'chromium (scripts/web.sh installs it)'], [desktopGame, 'desktop game']]) {
  if (!fs.existsSync(file)) {
    console.error(`page_test: no ${what} at ${file}`);
    process.exit(1);
  }
}
const replays = path.join(source, 'assets', 'replays');

// What the page's game reports through webShowing(): where the player is.
const SHOWING = { STARTING: 0, MENU: 1, PLAYING: 2 };
const GAME_W = 320, GAME_H = 240;
// The menu's item and the options page's rows the test walks to (MENU_OPTIONS, OPT_MUSIC_VOLUME, OPT_BACK).
const MENU_OPTIONS = 5, OPT_MUSIC_VOLUME = 2, OPT_BACK = 9;
// where the title's menu lines lie on the game's screen (ITEMS_TOP, ITEM_HEIGHT)
const MENU_TOP = 86, MENU_LINE = 18;

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// --- the page's server: build-web/ at the top, the stored recordings under /replays/
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
function serve() {
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const [root, rel] = url.startsWith('/replays/') ? [replays, url.slice(9)] : [webBuild, url === '/' ? 'index.html' : url.slice(1)];
    const file = path.resolve(root, rel);
    if (!file.startsWith(path.resolve(root) + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// --- chromium, spoken to over --remote-debugging-pipe (fd 3 in, fd 4 out, NUL-separated JSON)
class Browser {
  // soundFirst: sound may start before the player does anything (chromium's own default keeps it off)
  constructor({ soundFirst = true } = {}) {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'glutto-chromium-'));
    this.proc = spawn(CHROMIUM, [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      ...(soundFirst ? ['--autoplay-policy=no-user-gesture-required'] : []), '--window-size=1000,800',
      `--user-data-dir=${this.profile}`, '--remote-debugging-pipe', 'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = '';
    this.proc.stderr.on('data', (d) => { this.stderr = (this.stderr + d).slice(-4000); });
    let buffer = '';
    this.proc.stdio[4].on('data', (chunk) => {
      buffer += chunk.toString();
      let end;
      while ((end = buffer.indexOf('\0')) >= 0) {
        const msg = JSON.parse(buffer.slice(0, end));
        buffer = buffer.slice(end + 1);
        if (msg.id && this.pending.has(msg.id)) {
          const { resolve, reject } = this.pending.get(msg.id);
          this.pending.delete(msg.id);
          if (msg.error) reject(new Error(`${msg.error.message}`));
          else resolve(msg.result);
        } else if (msg.method) {
          for (const l of this.listeners) l(msg);
        }
      }
    });
    this.exited = new Promise((r) => this.proc.on('exit', r));
  }
  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    this.proc.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.exited.then(() => reject(new Error(`chromium ended: ${this.stderr}`)));
    });
  }
  async close() {
    try { await Promise.race([this.send('Browser.close'), sleep(3000)]); } catch { /* already gone */ }
    if (this.proc.exitCode === null) this.proc.kill('SIGKILL');
    await this.exited;
    // chromium's helpers may outlive it a while, still writing to the profile: they are in its
    // own process group, which goes with it
    try { process.kill(-this.proc.pid, 'SIGKILL'); } catch { /* none left */ }
    await sleep(200);
    fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}

class Page {
  static async open(browser) {
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(browser, sessionId, targetId);
    browser.listeners.push((m) => { if (m.sessionId === sessionId) page.event(m); });
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    return page;
  }
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.console = [];
    this.errors = [];
  }
  send(method, params) { return this.browser.send(method, params, this.sessionId); }
  event(m) {
    if (m.method === 'Runtime.consoleAPICalled') {
      const text = m.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
      this.console.push(text);
      if (m.params.type === 'error') this.errors.push(text);
    } else if (m.method === 'Runtime.exceptionThrown') {
      this.errors.push(m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text);
    }
  }
  async goto(url) {
    this.console = [];
    this.errors = [];
    await this.send('Page.navigate', { url });
  }
  async eval(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }
  // polls a page expression until it is true; false when time runs out
  async until(expression, ms) {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      if (await this.eval(`(() => { try { return !!(${expression}); } catch (e) { return false; } })()`)) return true;
      if (this.errors.length) return false;
      await sleep(50);
    }
    return false;
  }
  async key(code, key, keyCode) {
    for (const type of ['keyDown', 'keyUp']) {
      await this.send('Input.dispatchKeyEvent', { type, code, key, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode });
      await sleep(120);  // several frames apart, as fingers are
    }
  }
  async wholePage() {
    const shot = await this.send('Page.captureScreenshot', { format: 'png' });
    return { png: Buffer.from(shot.data, 'base64') };
  }
  async canvasPixels() {
    const r = await this.eval(`(() => { const b = document.getElementById('canvas').getBoundingClientRect();
      return { x: b.x, y: b.y, width: b.width, height: b.height }; })()`);
    const shot = await this.send('Page.captureScreenshot', { format: 'png', clip: { ...r, scale: 1 } });
    return decodePng(Buffer.from(shot.data, 'base64'));
  }
}

const KEYS = { enter: ['Enter', 'Enter', 13], down: ['ArrowDown', 'ArrowDown', 40], left: ['ArrowLeft', 'ArrowLeft', 37] };
const press = (page, name) => page.key(...KEYS[name]);

// --- a PNG decoder for chromium's own screenshots (8-bit RGB or RGBA, not interlaced)
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('latin1', pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unexpected PNG depth or interlace');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error(`unexpected PNG colour type ${body[9]}`);
    } else if (type === 'IDAT') idat.push(body);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? out[y * stride + x - channels] : 0, b = y ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y ? out[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c); v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      out[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, data: out, png: buf };
}

function colourCount(img) {
  const seen = new Set();
  for (let i = 0; i < img.data.length; i += img.channels) seen.add((img.data[i] << 16) | (img.data[i + 1] << 8) | img.data[i + 2]);
  return seen.size;
}
function differingShare(a, b) {
  if (a.width !== b.width || a.height !== b.height) return 1;
  let differ = 0;
  for (let i = 0; i < a.data.length; i += a.channels)
    if (a.data[i] !== b.data[i] || a.data[i + 1] !== b.data[i + 1] || a.data[i + 2] !== b.data[i + 2]) differ++;
  return differ / (a.width * a.height);
}
function keepShot(name, img) {
  if (!shotFolder) return;
  fs.mkdirSync(shotFolder, { recursive: true });
  fs.writeFileSync(path.join(shotFolder, name), img.png);
}

// --- the desktop's word on a recording: the last line it prints
function desktopStateLine(file) {
  const r = spawnSync(desktopGame, ['-validate', file], { cwd: source, encoding: 'utf8',
    env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' } });
  return { status: r.status, line: r.stdout.trim().split('\n').pop() };
}

const ENDED = /^glutto: ended with status (-?\d+)$/;
// Validates one recording in the page; its state line is the last line the game printed.
async function validateInPage(page, base, name, ms) {
  await page.goto(`${base}/?validate=replays/${encodeURIComponent(name)}`);
  const ended = await page.until(`document.title.startsWith('Glutto (ended')`, ms);
  const lines = page.console.filter((l) => !l.startsWith('glutto:'));
  const end = page.console.map((l) => ENDED.exec(l)).find(Boolean);
  return { ended, status: end ? Number(end[1]) : null, line: lines.length ? lines[lines.length - 1] : '', errors: page.errors };
}

async function recordingsMatch(page, base, names) {
  for (const name of names) {
    const desktop = desktopStateLine(path.join('assets', 'replays', name));
    const web = await validateInPage(page, base, name, 600000);
    check(web.ended && web.status === desktop.status && web.line === desktop.line,
      `${name}: the page ends on "${web.line}" (status ${web.status}), the desktop on "${desktop.line}" (status ${desktop.status})` +
      (web.errors.length ? `; page errors: ${web.errors.join(' | ')}` : ''));
  }
}

// The pacing rule (pacerFramesDue), played forward from the pacer's state where the watch began
// over the times the refreshes came: the frames due at each. The page reports the cap it runs with.
function framesDueByTheRule(log) {
  let deadline = log.deadline;
  return log.refreshes.map(([now]) => {
    let due = 0;
    while (now >= deadline && due <= log.maxBurst) {
      deadline += log.period;
      due++;
    }
    if (due > log.maxBurst) {
      deadline = now + log.period;
      due = 1;
    }
    return due;
  });
}

// Watches the page's refreshes for a while and requires each to have run (counted by the game's
// own frame counter) exactly the frames the rule makes due at its time: no clock of the test's own is judged, only the page's record. The
// rates are figures, printed: a loaded machine may refresh at any rate.
async function paceKeepsTheRule(page, how, slowdown) {
  await page.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  await sleep(500);
  await page.eval('Module._webFrameCost()');
  await page.eval('Module._webWatchPace(1)');
  await sleep(3000);
  await page.eval('Module._webWatchPace(0)');
  const costUs = await page.eval('Module._webFrameCost()');
  const log = await page.eval('Module.paceLog');
  const ran = log.refreshes.map(([, tic], i) => tic - (i ? log.refreshes[i - 1][1] : log.gametic));
  const due = framesDueByTheRule(log);
  const first = due.findIndex((d, i) => d !== ran[i]);
  check(ran.length >= 10 && first < 0,
    `${how}, every one of ${ran.length} refreshes runs the frames that fell due` +
    (first >= 0 ? `: refresh ${first} ran ${ran[first]}, ${due[first]} were due` : ''));
  if (ran.length < 2) return;
  const seconds = (log.refreshes[ran.length - 1][0] - log.refreshes[0][0]) / 1e9;
  const frames = ran.slice(1).reduce((a, b) => a + b, 0);
  const shares = [0, 1, 2, 3].map((n) => ran.filter((f) => (n < 3 ? f === n : f >= n)).length);
  console.log(`figure: ${how}, ${((ran.length - 1) / seconds).toFixed(1)} refreshes and ${(frames / seconds).toFixed(1)} frames a second, ` +
    `${(frames / (ran.length - 1)).toFixed(2)} frames a refresh (refreshes running 0, 1, 2, 3+ frames: ${shares.join(', ')}); ` +
    `a frame's work takes ${(costUs / 1000).toFixed(2)} ms in the page`);
}

// Loads the page and goes on to the title: the start-up screens wait for a key, as for a player.
async function toTitle(page, base) {
  const t0 = Date.now();
  await page.goto(`${base}/`);
  const started = await page.until(`Module._webShowing && Module._webShowing() >= ${SHOWING.STARTING}`, 60000);
  const startMs = Date.now() - t0;
  if (started) await toTitleFromHere(page);
  return { started, startMs };
}
async function toTitleFromHere(page) {
  for (let i = 0; i < 10 && await page.eval('Module._webShowing()') === SHOWING.STARTING; i++) {
    await press(page, 'enter');
    await page.until(`Module._webShowing() !== ${SHOWING.STARTING}`, 1000);
  }
  await page.until(`Module._webShowing() === ${SHOWING.MENU}`, 10000);
}

// --- a pad with no hardware: the page's gamepad API answered by the test, before any script of
// the page runs, with a pad of the browser's standard layout whose buttons and sticks the test
// moves. Its time stamp moves with each change, as a browser's does: SDL reads a pad only then.
const FAKE_PAD = `(() => {
  const pad = { id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: 1,
    axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
  let plugged = false;
  Object.defineProperty(Navigator.prototype, 'getGamepads', { configurable: true, value: () => [plugged ? pad : null, null, null, null] });
  window.testPad = {
    plugIn() {
      plugged = true;
      const e = new Event('gamepadconnected');
      Object.defineProperty(e, 'gamepad', { value: pad });
      window.dispatchEvent(e);
    },
    button(i, down) { pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 }; pad.timestamp++; },
    axis(i, value) { pad.axes[i] = value; pad.timestamp++; },
  };
})()`;
// the standard layout's buttons and axes
const PAD = { START: 9, DPAD_UP: 12, DPAD_DOWN: 13, LEFT_Y: 1 };

async function padMoves(page, move) {
  await page.eval(move(true));
  await sleep(150);
  await page.eval(move(false));
  await sleep(150);
}
const padButton = (page, b) => padMoves(page, (down) => `testPad.button(${b}, ${down})`);
const padStick = (page, axis, value) => padMoves(page, (down) => `testPad.axis(${axis}, ${down ? value : 0})`);

// A pad plugged in at the title moves the menu with its d-pad and its stick (the browser's
// standard layout read as a known pad, not as raw buttons) and starts a game with Start.
async function padsPlay(page, base) {
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: FAKE_PAD });
  await toTitle(page, base);
  if (!check(await page.eval('Module._webShowing()') === SHOWING.MENU, 'the page shows the title for the pad')) return;
  await page.eval('testPad.plugIn()');
  await sleep(300);
  const moves = [];
  // from the title's first item to the second and back, clear of the ends where the menu wraps
  const dpadDown = () => padButton(page, PAD.DPAD_DOWN);
  for (const [how, move] of [['d-pad down', dpadDown], ['stick down', () => padStick(page, PAD.LEFT_Y, 1)],
    ['stick up', () => padStick(page, PAD.LEFT_Y, -1)], ['d-pad down', dpadDown], ['d-pad up', () => padButton(page, PAD.DPAD_UP)]]) {
    const from = await page.eval('Module._webMenu()');
    await move();
    moves.push([how, from, await page.eval('Module._webMenu()')]);
  }
  const wanted = [1, 1, -1, 1, -1];
  check(moves.every(([, from, to], i) => to - from === wanted[i]),
    `the pad moves the title's menu: ${moves.map(([how, from, to]) => `${how} ${from} -> ${to}`).join(', ')}`);
  for (let i = 0; i < 20 && await page.eval('Module._webShowing()') !== SHOWING.PLAYING; i++) {
    await padButton(page, PAD.START);
    await sleep(250);
  }
  check(await page.until(`Module._webShowing() === ${SHOWING.PLAYING} && Module._webLevel() === 1`, 10000), 'the pad\'s Start starts a new game at level 1');
}

// Leaving the page during play pauses it, as losing the focus does on the desktop, and coming
// back leaves it paused until the player goes on. The window's blur is sent by the test (a
// headless browser has no other window to click); the hidden tab is real: a second tab opened
// over the page hides it.
async function leavingPauses(page, leave, comeBack, how) {
  const playing = await page.canvasPixels();
  await leave();
  const paused = await page.until('Module._webPaused() === 1', 5000);
  await comeBack();
  await sleep(1000);
  const still = await page.eval('Module._webPaused()') === 1;
  const shown = await page.canvasPixels();
  check(paused && still && differingShare(playing, shown) > 0.03,
    `${how} pauses play and coming back leaves it paused (paused ${paused}, still ${still}; the pause menu changes ` +
    `${(differingShare(playing, shown) * 100).toFixed(1)}% of the canvas)`);
  keepShot(`paused-${how.split(' ').pop()}.png`, shown);
  // Return takes the pause menu's first choice: go on
  for (let i = 0; i < 5 && await page.eval('Module._webPaused()'); i++) await press(page, 'enter');
  check(await page.until('Module._webPaused() === 0', 3000), `after ${how}, the player goes on with a key`);
}

async function leavingThePage(page) {
  const visibility = () => page.eval('document.visibilityState');
  await leavingPauses(page, () => page.eval(`window.dispatchEvent(new FocusEvent('blur'))`),
    () => page.eval(`window.dispatchEvent(new FocusEvent('focus'))`), 'the window losing the focus');
  let other = null;
  await leavingPauses(page, async () => {
    ({ targetId: other } = await page.browser.send('Target.createTarget', { url: 'about:blank' }));
    check(await page.until(`document.visibilityState === 'hidden'`, 3000), `a tab opened over the page hides it (${await visibility()})`);
  }, async () => {
    await page.browser.send('Target.closeTarget', { targetId: other });
    await page.browser.send('Target.activateTarget', { targetId: page.targetId });
    check(await page.until(`document.visibilityState === 'visible'`, 3000), `closing it shows the page again (${await visibility()})`);
  }, 'a hidden tab');
}

// Browsers keep sound off until the player presses something on the page. The game runs on
// meanwhile, and its song must not be lost or jump: it waits where the game started it and
// plays on from there once the first key lets the sound in.
const AUDIO_STATE = `Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'`;
async function soundStartsWithAKey(base, soundFirst) {
  const browser = new Browser({ soundFirst });
  const how = soundFirst ? 'with sound allowed from the start' : 'with the browser\'s own rule (sound after a gesture)';
  try {
    const page = await Page.open(browser);
    await page.goto(`${base}/`);
    if (!check(await page.until(`Module._webShowing && Module._webShowing() === ${SHOWING.STARTING} && Module._webMusicAt() >= 0`, 60000),
      `${how}, the page starts and the start-up jingle is set going`)) return;
    await sleep(1500);
    const before = await page.eval(AUDIO_STATE);
    const songAt = await page.eval('Module._webMusicAt()');
    await sleep(1000);
    const songLater = await page.eval('Module._webMusicAt()');
    // the jingle may have played to its end by then: playing, it is never where it was
    if (soundFirst) check(before === 'running' && songLater !== songAt, `${how}, the sound runs before any key and the jingle plays (${before}, at ${songAt} then ${songLater})`);
    else check(before === 'suspended' && songLater === songAt && songAt === 0, `${how}, the sound waits for a key and the jingle waits at its start (${before}, at ${songAt} then ${songLater})`);
    await press(page, 'enter');
    const resumed = await page.until(`(${AUDIO_STATE}) === 'running'`, 3000);
    check(resumed, `${how}, the sound runs after the first key (${await page.eval(AUDIO_STATE)})`);
    await toTitleFromHere(page);
    const titleAt = await page.eval('Module._webMusicAt()');
    await sleep(1000);
    const titleLater = await page.eval('Module._webMusicAt()');
    check(await page.eval('Module._webShowing()') === SHOWING.MENU && titleAt >= 0 && titleLater > titleAt,
      `${how}, the title's song plays on (at ${titleAt} then ${titleLater})`);
    check(page.errors.length === 0, `${how}, no errors in the page${page.errors.length ? ': ' + page.errors.join(' | ') : ''}`);
  } finally {
    await browser.close();
  }
}

// Every game pixel a square of whole device pixels, also on a screen of 1.5 or 2 device pixels to
// the CSS pixel: the canvas, as the browser paints it, is a whole multiple of the game's size and
// each of its blocks of that many device pixels is of one colour. The page is loaded at one
// density and taken to the next as it runs, as a window dragged to another screen is.
async function crispAtDensity(page, base, ratio, load) {
  await page.send('Emulation.setDeviceMetricsOverride', { width: 1000, height: 800, deviceScaleFactor: ratio, mobile: false });
  try {
    if (load) await toTitle(page, base);
    await sleep(1000);
    const box = await page.eval(`(() => { const c = document.getElementById('canvas'), b = c.getBoundingClientRect();
      return { ratio: devicePixelRatio, x: b.x * devicePixelRatio, y: b.y * devicePixelRatio,
        width: b.width * devicePixelRatio, height: b.height * devicePixelRatio, w: c.width, h: c.height }; })()`);
    const img = await page.canvasPixels();
    keepShot(`title-at-${ratio}x.png`, img);
    const scale = img.width / GAME_W;
    let blurred = 0;
    if (Number.isInteger(scale) && img.height === GAME_H * scale) {
      for (let y = 0; y < img.height; y++) {
        for (let x = 0; x < img.width; x++) {
          const at = (y * img.width + x) * img.channels, corner = ((y - y % scale) * img.width + x - x % scale) * img.channels;
          if (img.data[at] !== img.data[corner] || img.data[at + 1] !== img.data[corner + 1] || img.data[at + 2] !== img.data[corner + 2]) blurred++;
        }
      }
    }
    check(box.ratio === ratio && Number.isInteger(scale) && scale >= 2 && img.height === GAME_H * scale && blurred === 0 &&
      box.w === img.width && box.h === img.height,
      `${load ? 'loaded' : 'moved'} to ${ratio} device pixels to the CSS pixel, the canvas of ${box.w}x${box.h} pixels shows the game at ${img.width}x${img.height} ` +
      `device pixels (${scale} to a game pixel), ${blurred} of them unlike their block's`);
    // and the mouse lands where it is seen: a click on the menu's third line picks it
    await press(page, 'down');
    const line = 3, gameY = MENU_TOP + MENU_LINE * (line - 1) + MENU_LINE / 2;
    const at = await page.eval(`(() => { const b = document.getElementById('canvas').getBoundingClientRect();
      return { x: b.x + b.width / 2, y: b.y + b.height * ${gameY} / ${GAME_H} }; })()`);
    for (const type of ['mouseMoved', 'mousePressed', 'mouseReleased']) {
      await page.send('Input.dispatchMouseEvent', { type, ...at, button: type === 'mouseMoved' ? 'none' : 'left', clickCount: 1 });
      await sleep(60);
    }
    check(await page.until(`Module._webMenu() === ${line}`, 2000),
      `at ${ratio} device pixels to the CSS pixel, a click on the menu's line ${line} picks it (${await page.eval('Module._webMenu()')})`);
  } finally {
    await page.send('Emulation.clearDeviceMetricsOverride');
  }
}

async function pageAsAPlayerMeetsIt(page, base) {
  // the title, and how long the page takes to show it
  const t0 = Date.now();
  const { started, startMs } = await toTitle(page, base);
  if (!check(started && await page.eval('Module._webShowing()') === SHOWING.MENU, 'the page loads and shows the title')) {
    const where = await page.eval(`typeof Module === 'object' && Module._webShowing ? 'showing ' + Module._webShowing() + ' at frame ' + Module._webGametic() : 'not started'`);
    keepShot('stuck.png', await page.canvasPixels());
    console.log(`the page is ${where}; it said:\n  ${page.console.concat(page.errors).join('\n  ')}`);
    return;
  }
  const titleMs = Date.now() - t0;
  console.log(`figure: the game runs ${startMs} ms after the page is asked for; the title shows ${titleMs} ms after, past the start-up screens' keys`);
  await sleep(1500);
  const title = await page.canvasPixels();
  keepShot('title.png', title);
  if (shotFolder) keepShot('page.png', await page.wholePage());
  check(colourCount(title) >= 8, `the title is drawn on the canvas (${colourCount(title)} colours)`);
  check(await page.eval(`getComputedStyle(document.getElementById('canvas')).imageRendering`) === 'pixelated', 'the canvas keeps its pixels crisp');
  const scale = await page.eval(`document.getElementById('canvas').getBoundingClientRect().width * devicePixelRatio / 320`);
  check(Number.isInteger(scale) && scale >= 1, `the canvas is at a whole-number scale (${scale})`);

  // the pace, on an ordinary refresh and on one that a busy machine slows down
  check(await page.eval('Browser.mainLoop.method') === 'rAF', 'the display\'s refresh calls the game, not a timer');
  await paceKeepsTheRule(page, 'as it comes', 1);
  await paceKeepsTheRule(page, 'on a processor slowed sixfold', 6);
  await page.send('Emulation.setCPUThrottlingRate', { rate: 1 });

  // a new game: start, then confirm the menu's first item until the level runs
  for (let i = 0; i < 20 && await page.eval('Module._webShowing()') !== SHOWING.PLAYING; i++) {
    await press(page, 'enter');
    await sleep(400);
  }
  if (check(await page.until(`Module._webShowing() === ${SHOWING.PLAYING} && Module._webLevel() === 1`, 10000), 'keys start a new game at level 1')) {
    await sleep(1500);
    const level = await page.canvasPixels();
    keepShot('level1.png', level);
    check(colourCount(level) >= 16 && differingShare(title, level) > 0.3,
      `the canvas shows the level (${colourCount(level)} colours, ${Math.round(differingShare(title, level) * 100)}% unlike the title)`);
    await leavingThePage(page);
  }

  // a setting changed on the options page outlives a reload
  await toTitle(page, base);
  if (!check(await page.eval('Module._webShowing()') === SHOWING.MENU, 'the page comes back to the title')) return;
  await press(page, 'enter');
  for (let i = 0; i < 8 && await page.eval('Module._webMenu()') !== MENU_OPTIONS; i++) await press(page, 'down');
  await press(page, 'enter');
  for (let i = 0; i < 10 && await page.eval('Module._webOptionRow()') !== OPT_MUSIC_VOLUME; i++) await press(page, 'down');
  const initial = await page.eval('Module._webMusicVolume()');
  for (let i = 0; i < 3; i++) await press(page, 'left');
  const lowered = await page.eval('Module._webMusicVolume()');
  for (let i = 0; i < 10 && await page.eval('Module._webOptionRow()') !== OPT_BACK; i++) await press(page, 'down');
  await press(page, 'enter');
  const stored = await page.until(`Module.playerStoreWrites > 0 && !Module.playerStoreBusy`, 10000);
  check(stored && lowered < initial, `the options page lowers the music volume from ${initial} to ${lowered} and the page stores it`);
  // read once the game has started: by then it has read its settings from the store
  await page.goto(`${base}/`);
  const back = await page.until(`Module._webShowing && Module._webShowing() >= ${SHOWING.STARTING}`, 60000);
  const after = back ? await page.eval('Module._webMusicVolume()') : null;
  check(after === lowered, `after a reload the music volume is still ${lowered} (${after})`);

  await padsPlay(page, base);
  for (const ratio of [1.5, 2]) await crispAtDensity(page, base, ratio, ratio === 1.5);

  // one stored level recording, validated in the page as on the desktop
  await recordingsMatch(page, base, ['level01.rec']);
  check(page.errors.length === 0, `no errors in the page${page.errors.length ? ': ' + page.errors.join(' | ') : ''}`);

  for (const soundFirst of [true, false]) await soundStartsWithAKey(base, soundFirst);
}

const server = await serve();
const base = `http://127.0.0.1:${server.address().port}`;
const browser = new Browser();
try {
  const page = await Page.open(browser);
  if (mode === 'page') await pageAsAPlayerMeetsIt(page, base);
  else await recordingsMatch(page, base, fs.readdirSync(replays).filter((n) => n.endsWith('.rec')).sort());
} catch (e) {
  check(false, `the browser test ran to its end: ${e.stack || e}`);
} finally {
  await browser.close();
  server.close();
}
console.log(failures ? `${failures} checks failed` : 'all checks passed');
process.exit(failures ? 1 : 0);
