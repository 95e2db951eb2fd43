// The stand-in for another program that wants the shortcut's keys (shell/tests/stand_in_key_grabber.cpp):
// it takes them the moment they are free and holds them until it is stopped.
import { spawn, type ChildProcess } from "node:child_process";
import { dirname, join } from "node:path";
import { binary } from "./program";

export class StandInKeyGrabber {
  private taken = false;

  private constructor(private readonly child: ChildProcess) {
    child.stdout!.on("data", (chunk) => (this.taken ||= String(chunk).includes("grabbed")));
  }

  /** Starts it on the tests' display, trying for the keys of `shortcut` (such as "Ctrl+Shift+M"). */
  static start(shortcut: string): StandInKeyGrabber {
    const child = spawn(join(dirname(binary), "stand-in-key-grabber"), [shortcut], {
      stdio: ["ignore", "pipe", "inherit"],
    });
    return new StandInKeyGrabber(child);
  }

  /** Whether it holds the keys. */
  grabbed(): boolean {
    return this.taken;
  }

  /** Ends it; the display takes its keys back from it. */
  stop(): Promise<void> {
    if (this.child.exitCode !== null || this.child.signalCode !== null) return Promise.resolve();
    return new Promise((resolve) => {
      this.child.once("exit", () => resolve());
      this.child.kill("SIGTERM");
    });
  }
}
