// The README's run command as a newcomer meets it: on a fresh copy of the checkout, without a
// display and with one, and its --stand-in form, which walks the whole road against the stand-ins.
import { execFileSync, spawn, type ChildProcess } from "node:child_process";
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { afterAll, afterEach, describe, expect, it } from "vitest";
import { Program } from "./support/program";
import { ASSISTANT_TITLE, MAIN_TITLE, onlyWindow } from "./support/windows";
import * as x11 from "./support/x11";

const root = resolve(import.meta.dirname, "../..");
const BUILD_MS = 1_500_000;

/** A copy of the checkout as a clone gives it: its files, none of what was built or installed. */
function freshCopy(): string {
  const copy = mkdtempSync(join(tmpdir(), "quillory-clone-"));
  const files = execFileSync("git", ["ls-files", "-z", "--cached", "--others", "--exclude-standard"], {
    cwd: root,
    encoding: "utf8",
  });
  for (const file of files.split("\0").filter((f) => f && existsSync(join(root, f)))) {
    cpSync(join(root, file), join(copy, file), { recursive: true });
  }
  return copy;
}

interface Finished {
  code: number | null;
  out: string;
}

/** Runs a command to its end with no display, as on a machine without one. */
function runHeadless(command: string, args: string[], cwd: string): Promise<Finished> {
  const env = { ...process.env };
  delete env.DISPLAY;
  const child = spawn(command, args, { cwd, env, stdio: ["ignore", "pipe", "pipe"] });
  return finished(child, BUILD_MS);
}

function finished(child: ChildProcess, ms: number): Promise<Finished> {
  let out = "";
  child.stdout?.on("data", (d) => (out += d));
  child.stderr?.on("data", (d) => (out += d));
  return new Promise((done) => {
    const timer = setTimeout(() => child.kill("SIGTERM"), ms);
    child.once("exit", (code) => {
      clearTimeout(timer);
      done({ code, out });
    });
  });
}

/** Different colours in a picture: a blank or half-drawn window has a handful, painted text hundreds. */
function colours(file: string): number {
  return Number(execFileSync("convert", [file, "-format", "%k", "info:"], { encoding: "utf8" }));
}

function size(file: string): { width: number; height: number } {
  const [width, height] = execFileSync("convert", [file, "-format", "%w %h", "info:"], { encoding: "utf8" })
    .split(" ")
    .map(Number);
  return { width, height };
}

const PAINTED = 300;

let copy: string | null = null;
let program: Program | null = null;

afterEach(async () => {
  await program?.stop();
  program = null;
});
afterAll(() => {
  if (copy) rmSync(copy, { recursive: true, force: true });
});

describe("the README's run command", () => {
  it(
    "on a fresh copy builds the program alone and shows its page, without a display and then with one",
    { timeout: 2 * BUILD_MS },
    async () => {
      copy = freshCopy();
      const run = await runHeadless(join(copy, "scripts/run"), [], copy);
      expect(run.code, run.out).toBe(0);
      const shot = /screenshot: (.+\.png)$/m.exec(run.out)?.[1];
      expect(shot, run.out).toBe(join(copy, "build/app/screenshots/run.png"));
      expect(size(shot!)).toEqual({ width: 1160, height: 800 });
      expect(colours(shot!)).toBeGreaterThan(PAINTED);

      // Nothing of the tests beside the program, and the service it was built for is the real one.
      const app = join(copy, "build/app");
      expect(existsSync(join(app, "bin/binaries"))).toBe(false);
      expect(existsSync(join(app, "bin/stand-in-notifications"))).toBe(false);
      const origin = (file: string) => JSON.parse(readFileSync(file, "utf8")).serviceOrigin;
      expect(origin(join(app, "generated/app.json"))).toBe(origin(join(root, "shell/config/app.json")));

      // With a display the command ends in the program itself.
      program = await Program.start({ executable: join(copy, "scripts/run") });
      const { main } = await program.pages(120_000);
      await main.waitForFunction(() => document.querySelector("h1")?.textContent);
      const id = await x11.waitFor(
        "the main window",
        () => x11.windowsTitled(MAIN_TITLE, true).length > 0 && onlyWindow(MAIN_TITLE),
      );
      expect(colours(x11.windowShot(id, "run-command-on-a-display"))).toBeGreaterThan(PAINTED);
    },
  );

  it(
    "--stand-in without a display walks the road and leaves a screenshot of each step",
    { timeout: BUILD_MS },
    async () => {
      const run = await runHeadless(join(root, "scripts/run"), ["--stand-in"], root);
      expect(run.code, run.out).toBe(0);
      const steps = [...run.out.matchAll(/^([a-z-]+): (\/.+\.png) \(the field reads: (.*)\)$/gm)];
      expect(steps.map(([, step, , field]) => [step, field])).toEqual([
        ["signed-in", "The results were [very good]."],
        ["suggestions", "The results were [very good]."],
        ["applied", "The results were [outstanding]."],
        ["undone", "The results were [very good]."],
      ]);
      for (const [, , file] of steps) {
        expect(file.startsWith(join(root, "build/stand-in/screenshots/"))).toBe(true);
        expect(colours(file)).toBeGreaterThan(PAINTED);
      }
    },
  );

  it(
    "--stand-in on a display takes the field typed in its terminal, and Quit ends all it started",
    { timeout: BUILD_MS },
    async () => {
      const child = spawn(join(root, "scripts/run"), ["--stand-in"], { cwd: root, stdio: ["pipe", "pipe", "pipe"] });
      const end = finished(child, BUILD_MS);
      let out = "";
      child.stdout.on("data", (d) => (out += d));
      await x11.waitFor("the instructions", () => out.includes("Quit Quillory from its tray icon"), BUILD_MS - 60_000);
      await x11.waitFor("the main window", () => x11.windowsTitled(MAIN_TITLE, true).length > 0, 30_000);

      child.stdin.write("Her answer was clear\n");
      await x11.waitFor("the hint", () => out.includes("Put the selection in [brackets]"));
      child.stdin.write("Her answer was [quite clear].\n");
      await x11.waitFor("the field", () => out.includes("The field reads: Her answer was [quite clear]."));
      // As a person would, pressed again until the program, still starting, has taken the shortcut.
      for (let tries = 0; x11.windowsTitled(ASSISTANT_TITLE, true).length === 0; tries++) {
        if (tries === 30) throw new Error("The shortcut did not show the assistant window");
        x11.key("ctrl+shift+m");
        await new Promise((r) => setTimeout(r, 1_000));
      }

      await x11.chooseFromTray("Quit Quillory");
      expect((await end).code).toBe(0);
      expect(x11.windowsTitled(MAIN_TITLE)).toEqual([]);
    },
  );
});
