// What the browsers with a window need and the tests start themselves: an X
// server of their own (Xvfb) and a PulseAudio server of their own with a
// null sink, whose monitor tells whether music reaches it.  Nothing on the
// machine is touched: the X display is one Xvfb picks itself, and the sound
// server has its own socket and runtime folder.
import { spawn, execFile } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';

// Until a started server answers.
const StartLimit = 30_000;

// Ends a process and waits for it.
function stop(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    child.once('exit', resolve);
    child.kill();
  });
}

// Xvfb on a display it chooses itself (-displayfd), large enough for a
// 1280 x 960 page with a browser's window around it.
export function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp'],
      { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    const timer = setTimeout(() => reject(new Error('Xvfb did not start')), StartLimit);
    xvfb.on('error', reject);
    xvfb.on('exit', (code) => reject(new Error(`Xvfb exited with ${code}`)));
    createInterface({ input: xvfb.stdio[3] }).once('line', (line) => {
      clearTimeout(timer);
      xvfb.removeAllListeners('exit');
      resolve({ display: `:${line.trim()}`, close: () => stop(xvfb) });
    });
  });
}

function run(command, args, env, options = {}) {
  return new Promise((resolve) => {
    execFile(command, args, { env, encoding: 'buffer', maxBuffer: 64 << 20, ...options },
      (error, stdout) => resolve({ ok: !error, stdout }));
  });
}

const Sink = 'invitro_null';

// pulseaudio as a plain daemon of this user with a null sink and its own
// socket.  `env` is what a browser needs to play to it.
export async function startSoundServer() {
  const directory = mkdtempSync(path.join(tmpdir(), 'invitro-pulse-'));
  const socket = path.join(directory, 'native');
  const env = { ...process.env, XDG_RUNTIME_DIR: directory, HOME: directory,
                PULSE_SERVER: `unix:${socket}` };
  const daemon = spawn('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1',
    '--use-pid-file=no', '--disallow-exit',
    '-L', `module-null-sink sink_name=${Sink} rate=44100`,
    '-L', `module-native-protocol-unix socket=${socket} auth-anonymous=1`],
  { env, stdio: 'ignore' });
  let exited = false;
  daemon.on('exit', () => { exited = true; });
  const started = Date.now();
  while (!(await run('pactl', ['info'], env, { timeout: 10_000 })).ok) {
    if (exited || Date.now() - started > StartLimit) {
      rmSync(directory, { recursive: true, force: true });
      throw new Error('the sound server did not start');
    }
    await new Promise((resolve) => setTimeout(resolve, 50));  // the poll's interval
  }
  return {
    env: { PULSE_SERVER: env.PULSE_SERVER },
    // The loudest sample on the sink's monitor over half a second of
    // recording (signed 16 bits, stereo).
    async loudestSample() {
      const seconds = 0.5;
      const { stdout } = await run('parec', ['--raw', '--format=s16le', '--rate=44100',
        '--channels=2', `--device=${Sink}.monitor`], env,
      { timeout: seconds * 1000, killSignal: 'SIGTERM' });
      let loudest = 0;
      const samples = Math.min(stdout.length >> 1, 44100 * 2 * seconds);
      for (let i = 0; i < samples; ++i) loudest = Math.max(loudest, Math.abs(stdout.readInt16LE(i * 2)));
      return loudest;
    },
    async close() {
      await stop(daemon);
      rmSync(directory, { recursive: true, force: true });
    },
  };
}

// As the project's sound-server check judges music: a sample louder than
// this on the monitor.
export const Loud = 256;
