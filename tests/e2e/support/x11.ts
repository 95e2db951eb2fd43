// The virtual desktop as a person sees it: windows, focus, screenshots.
import { execFileSync, spawn } from "node:child_process";
import { mkdirSync } from "node:fs";
import { join } from "node:path";

function run(command: string, args: string[]): string {
  return execFileSync(command, args, { encoding: "utf8", timeout: 10_000 }).trim();
}

function tryRun(command: string, args: string[]): string | null {
  try {
    return run(command, args);
  } catch {
    return null;
  }
}

/** X window ids of mapped and unmapped top-level windows with exactly this title. */
export function windowsTitled(title: string, onlyVisible = false): string[] {
  const pattern = `^${title.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}$`;
  const out = tryRun("xdotool", ["search", ...(onlyVisible ? ["--onlyvisible"] : []), "--name", pattern]);
  return out ? out.split("\n").filter(Boolean) : [];
}

export function activeWindow(): string | null {
  return tryRun("xdotool", ["getactivewindow"]);
}

export interface Geometry {
  x: number;
  y: number;
  width: number;
  height: number;
}

export function geometry(id: string): Geometry {
  const out = run("xdotool", ["getwindowgeometry", "--shell", id]);
  const value = (key: string) => Number(new RegExp(`^${key}=(-?\\d+)$`, "m").exec(out)?.[1]);
  return { x: value("X"), y: value("Y"), width: value("WIDTH"), height: value("HEIGHT") };
}

/** The program's icons in the tray host, one per running program: their window and centre. */
export function trayIcons(): { id: string; x: number; y: number }[] {
  const tree = tryRun("xwininfo", ["-root", "-tree"]) ?? "";
  return tree.split("\n").flatMap((line) => {
    if (!/"Quillory": \("quillory" "Quillory"\)\s+\d+x\d+/.test(line)) return [];
    const m = /^\s*(0x[0-9a-f]+) .*?(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(\d+)\+(\d+)\s*$/.exec(line);
    if (!m) return [];
    const [width, height, x, y] = m.slice(2).map(Number);
    return width < 64 && height < 64 ? [{ id: m[1], x: x + Math.floor(width / 2), y: y + Math.floor(height / 2) }] : [];
  });
}

/** The centre of the program's icon in the tray host, or null while it has none. */
export function trayIcon(): { x: number; y: number } | null {
  return trayIcons()[0] ?? null;
}

const TRAY_ITEMS = ["Open Quillory", "Pause assistance", "Quit Quillory"] as const;

/** Chooses an item of the tray icon's menu with the keyboard, as a user does. */
export async function chooseFromTray(
  item: (typeof TRAY_ITEMS)[number],
  icon?: { x: number; y: number },
): Promise<void> {
  const at = icon ?? (await waitFor("the tray icon", () => trayIcon()));
  click(at.x, at.y, 3);
  await new Promise((r) => setTimeout(r, 500));
  key(...Array<string>(TRAY_ITEMS.indexOf(item) + 1).fill("Down"), "Return");
}

export function key(...keys: string[]): void {
  run("xdotool", ["key", ...keys]);
}

/** Holds the keys down for a while, long enough for the server to repeat them, then lets go. */
export function holdKey(keys: string, ms: number): void {
  run("xdotool", ["keydown", keys, "sleep", String(ms / 1000), "keyup", keys]);
}

/** An X property of a window as xprop prints it, or null. */
export function property(id: string, name: string): string | null {
  return tryRun("xprop", ["-id", id, name]);
}

/** Size hints: the minimum size the window manager is told. */
export function minimumSize(id: string): { width: number; height: number } | null {
  const hints = property(id, "WM_NORMAL_HINTS") ?? "";
  const m = /minimum size: (\d+) by (\d+)/.exec(hints);
  return m ? { width: Number(m[1]), height: Number(m[2]) } : null;
}

export function click(x: number, y: number, button: 1 | 3 = 1): void {
  run("xdotool", ["mousemove", String(x), String(y), "click", String(button)]);
}

/** Two clicks of the left button this many milliseconds apart (0: as fast as the mouse sends them). */
export function doubleClick(x: number, y: number, gapMs: number): void {
  run("xdotool", ["mousemove", String(x), String(y), "click", "--repeat", "2", "--delay", String(gapMs), "1"]);
}

/** The whole screen, saved under the suite's screenshot folder; returns the path. */
export function screenshot(name: string): string {
  const folder = process.env.QUILLORY_SCREENSHOTS ?? "build/screenshots";
  mkdirSync(folder, { recursive: true });
  const file = join(folder, `${name}.png`);
  run("import", ["-window", "root", file]);
  return file;
}

type Answer<T> = T | null | undefined | false;

/** Asks the probe (awaiting an async one) every 100 ms until its answer holds; fails once the time runs out. */
export async function waitFor<T>(
  what: string,
  probe: () => Answer<T> | PromiseLike<Answer<T>>,
  ms = 15_000,
): Promise<T> {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`Timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

/** A figure of the window as xwininfo reports it, by its label. */
function windowInfo(id: string): (label: string) => number {
  const info = run("xwininfo", ["-id", id]);
  return (label) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(info)?.[1]);
}

/** Where the window's inside (the page, for a program window) begins on the screen. */
export function insideOrigin(id: string): { x: number; y: number } {
  const value = windowInfo(id);
  return { x: value("Absolute upper-left X"), y: value("Absolute upper-left Y") };
}

/** The window with its frame: the client's place on the root window and the frame extents the window manager sets. */
export function outerGeometry(id: string): Geometry {
  const value = windowInfo(id);
  const extents = /=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)/.exec(property(id, "_NET_FRAME_EXTENTS") ?? "");
  const [left, right, top, bottom] = extents ? extents.slice(1).map(Number) : [0, 0, 0, 0];
  return {
    x: value("Absolute upper-left X") - left,
    y: value("Absolute upper-left Y") - top,
    width: value("Width") + left + right,
    height: value("Height") + top + bottom,
  };
}

/** Clicks the close button of the window's frame (openbox puts it at the title bar's right end). */
export function clickCloseButton(id: string): void {
  const outer = outerGeometry(id);
  click(outer.x + outer.width - 10, outer.y + 10);
}

/** Another program's window that takes the focus, as the application a writer works in. */
export async function startFocusHolder(): Promise<{ id: string; stop(): void }> {
  const child = spawn("xev", ["-geometry", "400x300+100+100"], { stdio: "ignore" });
  const [id] = await waitFor("the other program's window", () => {
    const ids = windowsTitled("Event Tester", true);
    return ids.length > 0 && ids;
  });
  await waitFor("the other program to have the focus", () => activeWindow() === id);
  return { id, stop: () => child.kill("SIGTERM") };
}

/** Sets the size of a window's inside, as a user dragging its border would. */
export function resize(id: string, width: number, height: number): void {
  run("xdotool", ["windowsize", "--sync", id, String(width), String(height)]);
}

/** One window's inside, saved under the suite's screenshot folder; returns the path. */
export function windowShot(id: string, name: string): string {
  const folder = process.env.QUILLORY_SCREENSHOTS ?? "build/screenshots";
  mkdirSync(folder, { recursive: true });
  const file = join(folder, `${name}.png`);
  run("import", ["-window", id, file]);
  return file;
}

/** The colour of one pixel of a picture, as "#rrggbb". */
export function pixel(file: string, x: number, y: number): string {
  const out = run("convert", [file, "-format", `%[hex:p{${x},${y}}]`, "info:"]);
  return `#${out.slice(0, 6).toLowerCase()}`;
}
