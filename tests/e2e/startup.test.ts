// The program starts as a user meets it: both windows from the embedded page,
// the tray, the policy, the command channel, the settings file, and its exits.
import { chmodSync, copyFileSync, cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { invoke, listen, received } from "./support/desktop";
import { statusReads } from "./support/dom";
import { clearStoredToken } from "./support/keyring";
import { binary, Program, serviceOrigin } from "./support/program";
import { StandInService } from "./support/service";
import { settingsFile } from "./support/settingsFile";
import { StandInKeyGrabber } from "./support/keyGrabber";
import { TargetField } from "./support/targetField";
import { ASSISTANT_TITLE, MAIN_TITLE, onlyWindow, pidOf, shownAssistant } from "./support/windows";
import * as x11 from "./support/x11";

const SHORTCUT = { shortcut: "CommandOrControl+Shift+M" };
const TAKEN = { ok: false, error: "Another application already uses this shortcut" };

let service: StandInService;
let program: Program | null = null;

beforeAll(async () => {
  clearStoredToken();
  service = await StandInService.start();
  service.on("GET /api/native/ping", () => ({ json: { ok: true } }));
});
afterAll(() => service.stop());
afterEach(async () => {
  await program?.stop();
  program = null;
});

describe("start-up", () => {
  it("opens the main window with the page and keeps the assistant hidden and unfocused", async () => {
    program = await Program.start();
    const { main, assistant } = await program.pages();

    const [mainId] = await x11.waitFor("the main window", () => {
      const ids = x11.windowsTitled(MAIN_TITLE, true);
      return ids.length > 0 && ids;
    });
    expect(x11.geometry(mainId)).toMatchObject({ width: 1160, height: 800 });
    expect(x11.minimumSize(mainId)).toEqual({ width: 720, height: 560 });
    await x11.waitFor("the main window to have the focus", () => x11.activeWindow() === mainId);

    const assistantIds = x11.windowsTitled(ASSISTANT_TITLE);
    expect(assistantIds).toHaveLength(1);
    expect(x11.windowsTitled(ASSISTANT_TITLE, true)).toHaveLength(0);
    expect(x11.geometry(assistantIds[0])).toMatchObject({ width: 410, height: 560 });

    expect(main.url()).toBe("quillory://app/index.html");
    expect(assistant.url()).toBe("quillory://app/index.html?assistant=1");
    await expect(main.locator("h1").first().textContent()).resolves.toBe("Find the word you mean.");
    expect(await assistant.locator("main.floating").count()).toBe(1);
    expect(await main.locator("main.floating").count()).toBe(0);

    const fontReady = await main.evaluate(async () => {
      await document.fonts.ready;
      return document.fonts.check('16px "DM Sans Variable"');
    });
    expect(fontReady).toBe(true);

    // Without settings and without an account, both windows say what to do first; nothing is saved.
    await statusReads(main, "Connect your account first.");
    await statusReads(assistant, "Connect your account first.");
    expect(existsSync(settingsFile(program.configHome))).toBe(false);

    await x11.waitFor("the tray icon", () => x11.trayIcon());
    await main.evaluate(() => document.querySelector('[role="status"]')!.scrollIntoView());
    x11.screenshot("startup");
  });

  it("admits connections to the service origin only, and runs no inline script", async () => {
    program = await Program.start();
    const { main } = await program.pages();
    const outcome = await main.evaluate(async (origin) => {
      const blocked: string[] = [];
      document.addEventListener("securitypolicyviolation", (e) => blocked.push(e.blockedURI));
      const service = await fetch(`${origin}/api/native/ping`).then(
        (r) => r.status,
        (e) => String(e),
      );
      const other = await fetch("http://127.0.0.2:47816/").then(
        (r) => r.status,
        (e) => String(e),
      );
      const script = document.createElement("script");
      script.textContent = "window.inlineRan = true";
      document.body.append(script);
      await new Promise((r) => setTimeout(r, 200));
      return {
        service,
        other,
        blocked,
        inlineRan: (window as { inlineRan?: boolean }).inlineRan ?? false,
        secure: isSecureContext && !!crypto.subtle,
      };
    }, serviceOrigin);

    expect(outcome.service).toBe(200);
    expect(outcome.other).toMatch(/Failed to fetch/);
    expect(outcome.blocked).toContain("http://127.0.0.2:47816/");
    expect(outcome.inlineRan).toBe(false);
    expect(outcome.secure).toBe(true);
    expect(service.requests.some((r) => r.path === "/api/native/ping")).toBe(true);
  });

  it("stays on its own page in both windows, whatever tries to take it away", async () => {
    program = await Program.start();
    const { main, assistant } = await program.pages();
    for (const page of [main, assistant]) {
      const home = page.url();
      expect(home).toMatch(/^quillory:\/\/app\//);
      for (const away of ["https://example.org/", "quillory://app.example.org/index.html", "data:text/html,away"]) {
        await page.evaluate((url) => {
          location.href = url;
        }, away);
        await new Promise((r) => setTimeout(r, 300));
        expect(page.url()).toBe(home);
      }
      expect(await invoke(page, "plugin:app|version")).toEqual({ ok: true, value: "0.1.2" });
    }
  });

  it("answers commands, refuses unknown ones, and keeps the settings across a restart", async () => {
    const configHome = mkdtempSync(join(tmpdir(), "quillory-e2e-"));
    program = await Program.start({ configHome });
    let { main, assistant } = await program.pages();

    expect(await invoke(main, "nope")).toEqual({ ok: false, error: "Unknown command: nope" });
    expect(await invoke(assistant, "settings_get")).toEqual({ ok: true, value: null });
    expect(await invoke(main, "settings_set", { settings: [] })).toEqual({ ok: false, error: "Invalid settings" });
    expect(await invoke(main, "settings_set", { settings: { theme: "light", mode: "hybrid" } })).toEqual({
      ok: true,
      value: null,
    });

    expect(readFileSync(settingsFile(configHome), "utf8")).toBe('{"mode":"hybrid","theme":"light"}');

    await program.stop();
    program = await Program.start({ configHome });
    ({ assistant } = await program.pages());
    expect(await invoke(assistant, "settings_get")).toEqual({ ok: true, value: '{"mode":"hybrid","theme":"light"}' });
    await program.stop();
    rmSync(configHome, { recursive: true, force: true });
  });

  /** A program whose restart cannot start its executable anew, with the shortcut set; then `body`. */
  async function withUnstartableRestart(
    body: (pages: Awaited<ReturnType<Program["pages"]>>, failure: string, target: TargetField) => Promise<void>,
  ): Promise<void> {
    const scratch = mkdtempSync(join(tmpdir(), "quillory-e2e-"));
    const executable = join(scratch, "quillory");
    copyFileSync(binary, executable);
    chmodSync(executable, 0o755);
    cpSync(join(dirname(binary), "binaries"), join(scratch, "binaries"), { recursive: true });
    const target = TargetField.create({ app: "editor", text: "The quick brown fox", start: 4, end: 9 });
    try {
      program = await Program.start({ executable, env: target.env });
      const pages = await program.pages();
      expect(await invoke(pages.main, "set_shortcut", SHORTCUT)).toEqual({ ok: true, value: null });
      chmodSync(executable, 0o644);
      await body(pages, `Quillory could not restart: ${executable}: Permission denied`, target);
    } finally {
      await program?.stop();
      program = null;
      target.remove();
      rmSync(scratch, { recursive: true, force: true });
    }
  }

  it("answers why when restart_app cannot start the program anew, and keeps running with its shortcut", async () => {
    await withUnstartableRestart(async ({ main, assistant }, failure, target) => {
      expect(await invoke(assistant, "restart_app")).toEqual({ ok: false, error: failure });
      expect(await invoke(main, "settings_get")).toEqual({ ok: true, value: null });
      expect(program!.child.exitCode).toBeNull();

      // The keys it let go of for the new process are its own again.
      x11.key("ctrl+shift+m");
      await shownAssistant(onlyWindow(ASSISTANT_TITLE));
      expect(target.commands()).toContain("capture");
    });
  });

  it("registers the shortcut afresh after another program took its key while a restart failed", async () => {
    await withUnstartableRestart(async ({ main, assistant }, failure, target) => {
      const grabber = StandInKeyGrabber.start("Ctrl+Shift+M");
      try {
        // It takes the key in the moment the restart lets go of it, unless the take-back comes first.
        const lost = `${failure}. The shortcut could not be taken back: ${TAKEN.error}`;
        for (let attempt = 0; ; attempt++) {
          if (attempt === 20) throw new Error("The other program never took the key during a failed restart");
          const answer = await invoke(assistant, "restart_app");
          if (answer.ok === false && answer.error === lost) break;
          expect(answer).toEqual({ ok: false, error: failure });
        }
        await x11.waitFor("the other program to hold the key", () => grabber.grabbed());

        expect(await invoke(main, "set_shortcut", SHORTCUT)).toEqual(TAKEN);
        await grabber.stop();
        await x11.waitFor(
          "the shortcut registered again",
          async () => (await invoke(main, "set_shortcut", SHORTCUT)).ok,
        );
        x11.key("ctrl+shift+m");
        await shownAssistant(onlyWindow(ASSISTANT_TITLE));
        expect(target.commands().filter((command) => command === "capture")).toHaveLength(1);
      } finally {
        await grabber.stop();
      }
    });
  });

  it("quits with exit code 0 from the tray menu", async () => {
    program = await Program.start();
    await program.pages();
    const icon = await x11.waitFor("the tray icon", () => x11.trayIcon());
    x11.click(icon.x, icon.y, 3);
    await new Promise((r) => setTimeout(r, 500));
    x11.screenshot("tray-menu");
    x11.key("Up", "Return"); // the last item: "Quit Quillory"
    expect(await program.exit()).toEqual({ code: 0, signal: null });
  });
});

describe("a second start", () => {
  it("runs a second, independent program with its own windows and tray icon", async () => {
    const configHome = mkdtempSync(join(tmpdir(), "quillory-e2e-"));
    const first = await Program.start({ configHome });
    const { main: firstMain } = await first.pages();
    await x11.waitFor("the first tray icon", () => x11.trayIcons().length === 1);
    program = await Program.start({ configHome });
    try {
      const { main: secondMain } = await program.pages();
      await x11.waitFor("both main windows", () => x11.windowsTitled(MAIN_TITLE, true).length === 2);
      expect(x11.windowsTitled(ASSISTANT_TITLE)).toHaveLength(2);
      const icons = await x11.waitFor("a tray icon for each", () => {
        const found = x11.trayIcons();
        return found.length === 2 && found;
      });
      x11.screenshot("second-instance");

      // Each answers its own tray icon only.
      const firstIcon = icons.find((icon) => pidOf(icon.id) === first.child.pid);
      expect(firstIcon).toBeDefined();
      await listen(firstMain, "quillory:pause");
      await listen(secondMain, "quillory:pause");
      await x11.chooseFromTray("Pause assistance", firstIcon);
      await x11.waitFor(
        "the first program's pause",
        async () => (await received(firstMain, "quillory:pause")).length === 1,
      );
      await new Promise((r) => setTimeout(r, 300));
      expect(await received(secondMain, "quillory:pause")).toEqual([]);

      // Quitting the first leaves the second running.
      await x11.chooseFromTray("Quit Quillory", firstIcon);
      expect(await first.exit()).toEqual({ code: 0, signal: null });
      expect(program.child.exitCode).toBeNull();
      expect(await invoke(secondMain, "distribution_info")).toEqual({
        ok: true,
        value: { platform: "windows", storeBuild: false },
      });
      expect(x11.windowsTitled(MAIN_TITLE, true)).toHaveLength(1);
    } finally {
      await first.stop();
      await program.stop();
      rmSync(configHome, { recursive: true, force: true });
    }
  });
});

describe("start-up failures", () => {
  it("stops with exit code 101 when the set-up step cannot make the settings folder", async () => {
    const scratch = mkdtempSync(join(tmpdir(), "quillory-e2e-"));
    const notAFolder = join(scratch, "config");
    writeFileSync(notAFolder, "a file where the configuration folder belongs");
    program = await Program.start({ configHome: notAFolder });
    expect(await program.exit(20_000)).toEqual({ code: 101, signal: null });
    expect(program.output.join("")).toContain("Quillory set-up failed: Not a directory");
    rmSync(scratch, { recursive: true, force: true });
  });

  it("stops with exit code 101 and says so when there is no display", async () => {
    program = await Program.start({ env: { DISPLAY: "", QT_QPA_PLATFORM: "xcb" } });
    expect(await program.exit(20_000)).toEqual({ code: 101, signal: null });
    expect(program.output.join("")).toMatch(/^Quillory could not start: .+/m);
  });
});
