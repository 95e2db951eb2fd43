// The program on desktops unlike the suite's: one without a notification area, one
// whose notification area starts after the program, a Wayland session; and a restart,
// after which the shortcut still captures.
import { execFileSync, spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, readdirSync, readlinkSync, realpathSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { invoke, listen, received } from "./support/desktop";
import { binary } from "./support/program";
import { programPerTest } from "./support/programPerTest";
import { SessionBus } from "./support/session_bus";
import { writeSettings } from "./support/settingsFile";
import { StandInTrayWatcher } from "./support/trayWatcher";
import { VirtualDesktop } from "./support/virtualDesktop";
import {
  ASSISTANT_TITLE,
  MAIN_TITLE,
  endProcess,
  onlyWindow,
  pidOf,
  restartedProgram,
  shownAssistant,
} from "./support/windows";
import * as x11 from "./support/x11";

const FIELD = { app: "editor", text: "The quick brown fox", start: 4, end: 9 };
const SHORTCUT = { shortcut: "CommandOrControl+Shift+M" };
const fixture = programPerTest(FIELD);

let desktop: VirtualDesktop | null = null;
let bus: SessionBus | null = null;
let watcher: StandInTrayWatcher | null = null;
let compositor: ChildProcess | null = null;
let holder: { stop(): void } | null = null;
// A program that restart_app started: not a child of the test, so ended by its process id.
let restarted: number | null = null;

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

afterEach(async () => {
  holder?.stop();
  holder = null;
  await fixture.program?.stop();
  if (restarted) await endProcess(restarted);
  restarted = null;
  await watcher?.stop();
  await bus?.stop();
  await desktop?.stop();
  watcher = bus = desktop = null;
  if (compositor) {
    const ended = new Promise((r) => compositor!.once("exit", r));
    compositor.kill("SIGTERM");
    await ended;
    compositor = null;
  }
});

/** With the shortcut surely registered, a press in another program's window shows the capture. */
async function pressCaptures(pages: Awaited<ReturnType<typeof fixture.start>>): Promise<void> {
  await listen(pages.assistant, "quillory:capture");
  expect(await invoke(pages.main, "set_shortcut", SHORTCUT)).toEqual({ ok: true, value: null });
  holder = await x11.startFocusHolder();
  x11.key("ctrl+shift+m");
  await shownAssistant(onlyWindow(ASSISTANT_TITLE));
  await x11.waitFor("the capture", async () => (await received(pages.assistant, "quillory:capture")).length > 0);
  expect((await received(pages.assistant, "quillory:capture"))[0]).toMatchObject({
    app: "editor",
    passage: FIELD.text,
  });
}

const mainShown = () => x11.windowsTitled(MAIN_TITLE, true).length === 1;

describe("a desktop without a notification area", () => {
  it("runs, captures on the shortcut, and ends when the main window closes, background or not", async () => {
    desktop = await VirtualDesktop.start({ width: 1280, height: 800, trayHost: false });
    desktop.use();
    writeSettings(fixture.configHome, { background: true });
    const pages = await fixture.start();
    await pressCaptures(pages);
    x11.screenshot("no-notification-area");

    const main = onlyWindow(MAIN_TITLE);
    x11.clickCloseButton(main);
    expect(await fixture.program!.exit()).toEqual({ code: 0, signal: null });
  });
});

interface LateHost {
  kind: string;
  name: string;
  /** What the program needs in its environment to meet this host. */
  env(): Promise<Record<string, string>>;
  start(): Promise<void>;
  iconShown(): boolean;
  choose(item: "Open Quillory" | "Quit Quillory"): Promise<void>;
}

/** A StatusNotifier watcher with a host, or one whose host registers a second after it. */
const statusNotifierTray = (kind: string, name: string, hostLater: boolean): LateHost => ({
  kind,
  name,
  env: async () => {
    bus = await SessionBus.start();
    return bus.env;
  },
  start: async () => {
    watcher = await StandInTrayWatcher.start(bus!.env, !hostLater);
    if (!hostLater) return;
    await sleep(1_000);
    await watcher.registerHost();
  },
  iconShown: () => watcher!.items().some((item) => item.tooltip === "Quillory"),
  choose: async (item) => expect(await watcher!.choose(item)).toEqual({ chosen: item }),
});

const LATE_HOSTS: LateHost[] = [
  {
    kind: "an XEmbed tray",
    name: "xembed",
    env: async () => ({}),
    start: async () => desktop!.startTrayHost(),
    iconShown: () => x11.trayIcon() !== null,
    choose: (item) => x11.chooseFromTray(item),
  },
  statusNotifierTray("a StatusNotifier tray", "status-notifier", false),
  statusNotifierTray("a StatusNotifier tray, its host late", "status-notifier-host-late", true),
];

describe("a notification area that starts 5 s after the program", () => {
  it.each(LATE_HOSTS)("shows the icon in $kind, and its menu and the close rules work", async (host) => {
    desktop = await VirtualDesktop.start({ width: 1280, height: 800, trayHost: false });
    desktop.use();
    writeSettings(fixture.configHome, { background: true });
    const env = await host.env();
    const started = Date.now();
    const pages = await fixture.start(env);
    // Its pages load and it answers before any notification area exists: nothing waits for one.
    const asked = Date.now();
    expect(await invoke(pages.main, "distribution_info")).toMatchObject({ ok: true });
    expect(Date.now() - asked).toBeLessThan(2_000);
    const answered = Date.now() - started;
    expect(answered).toBeLessThan(5_000);
    await sleep(5_000 - answered);
    await host.start();
    await x11.waitFor(`the icon in ${host.kind}`, () => host.iconShown(), 20_000);

    // With a tray, closing the main window while background is on hides it.
    const main = onlyWindow(MAIN_TITLE);
    x11.clickCloseButton(main);
    await x11.waitFor("the main window to hide", () => !mainShown());
    await sleep(500);
    expect(fixture.program!.child.exitCode).toBeNull();

    await host.choose("Open Quillory");
    await x11.waitFor("the main window to show again", mainShown);
    x11.screenshot(`late-notification-area-${host.name}`);
    await host.choose("Quit Quillory");
    expect(await fixture.program!.exit()).toEqual({ code: 0, signal: null });
  });
});

describe("a Wayland session", () => {
  it("runs on the X desktop through XWayland, and the shortcut captures", async () => {
    // The test set-up installs Qt's Wayland platform, which Qt would otherwise choose here.
    expect(execFileSync("dpkg-query", ["-W", "-f=${Status}", "qt6-wayland"], { encoding: "utf8" })).toContain(
      "installed",
    );
    const runtime = mkdtempSync(join(tmpdir(), "quillory-wayland-"));
    try {
      compositor = spawn("weston", ["--backend=headless-backend.so", "--socket=wayland-quillory", "--idle-time=0"], {
        env: { ...process.env, XDG_RUNTIME_DIR: runtime },
        stdio: "ignore",
      });
      await x11.waitFor("the Wayland compositor", () => readdirSync(runtime).includes("wayland-quillory.lock"));
      const pages = await fixture.start({
        XDG_SESSION_TYPE: "wayland",
        WAYLAND_DISPLAY: join(runtime, "wayland-quillory"),
      });
      await x11.waitFor("the main window on the X desktop", mainShown);
      await pressCaptures(pages);
    } finally {
      rmSync(runtime, { recursive: true, force: true });
    }
  });
});

describe("restart_app", () => {
  /** The processes that run this build's program. */
  const programProcesses = () => {
    const executable = realpathSync(binary);
    return readdirSync("/proc")
      .filter((name) => /^\d+$/.test(name))
      .filter((pid) => {
        try {
          return readlinkSync(`/proc/${pid}/exe`) === executable;
        } catch {
          return false;
        }
      })
      .map(Number);
  };

  it("leaves the shortcut to the new process, which captures on it even while the old one is still ending", async () => {
    const pages = await fixture.start();
    expect(await invoke(pages.main, "set_shortcut", SHORTCUT)).toEqual({ ok: true, value: null });
    const old = fixture.program!.child.pid!;
    const before = new Set(programProcesses());
    // Never answered: the page goes with the process.
    void invoke(pages.main, "restart_app").catch(() => {});

    // The old process is held as soon as the new one exists, as a slow ending would hold it.
    const deadline = Date.now() + 20_000;
    while (!programProcesses().some((pid) => !before.has(pid))) {
      if (Date.now() > deadline) throw new Error("No new process started");
      await sleep(5);
    }
    process.kill(old, "SIGSTOP");
    try {
      restarted = await restartedProgram(old);
      holder = await x11.startFocusHolder();
      // Its page registers the shortcut as it loads; from then on a press captures.
      const shownByNew = () =>
        x11.windowsTitled(ASSISTANT_TITLE, true).find((id) => pidOf(id) === restarted) !== undefined;
      for (let press = 0; !shownByNew(); press++) {
        if (press === 30) throw new Error("No press captured in the new process");
        x11.key("ctrl+shift+m");
        await sleep(1_000);
      }
      expect(fixture.target.commands()).toContain("capture");
    } finally {
      process.kill(old, "SIGCONT");
    }
    expect(await fixture.program!.exit()).toEqual({ code: 0, signal: null });
  });
});
