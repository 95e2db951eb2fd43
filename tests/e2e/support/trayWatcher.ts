// The stand-in StatusNotifier tray on a session bus (shell/tests/stand_in_tray_watcher.cpp):
// what registers with it, and the menu entries it clicks as a tray host does.
import { spawn, type ChildProcess } from "node:child_process";
import { dirname, join } from "node:path";
import { expect } from "vitest";
import { binary } from "./program";
import { waitFor } from "./x11";

export class StandInTrayWatcher {
  /** Every line it printed, parsed, "ready" aside. */
  readonly lines: Record<string, string>[] = [];

  private constructor(private readonly child: ChildProcess) {
    let text = "";
    child.stdout!.on("data", (chunk) => {
      text += String(chunk);
      for (let end = text.indexOf("\n"); end >= 0; end = text.indexOf("\n")) {
        const line = text.slice(0, end);
        text = text.slice(end + 1);
        if (line !== "ready") this.lines.push(JSON.parse(line));
      }
    });
  }

  /** Starts it on the bus of `env` and waits until it owns the watcher's name; a host registers later unless `host`. */
  static async start(env: Record<string, string>, host = true): Promise<StandInTrayWatcher> {
    const child = spawn(join(dirname(binary), "stand-in-tray-watcher"), host ? [] : ["--no-host"], {
      env: { ...process.env, ...env },
      stdio: ["pipe", "pipe", "inherit"],
    });
    let ready = false;
    child.stdout!.once("data", (chunk) => (ready = String(chunk).startsWith("ready")));
    const watcher = new StandInTrayWatcher(child);
    await waitFor("the stand-in tray watcher", () => ready || child.exitCode !== null);
    if (!ready) throw new Error("The stand-in tray watcher did not start");
    return watcher;
  }

  /** The items that registered, with their tooltip's title. */
  items(): { registered: string; tooltip: string }[] {
    return this.lines.filter((l) => "registered" in l) as { registered: string; tooltip: string }[];
  }

  /** Clicks the entry of the last item's menu; resolves with what the watcher said of it. */
  choose(text: string): Promise<Record<string, string>> {
    return this.order(`choose ${text}`);
  }

  /** A host registers with the watcher, as a panel that starts after it does. */
  async registerHost(): Promise<void> {
    expect(await this.order("host")).toEqual({ host: "registered" });
  }

  private async order(line: string): Promise<Record<string, string>> {
    const before = this.lines.length;
    this.child.stdin!.write(`${line}\n`);
    await waitFor(`the watcher to answer ${line}`, () => this.lines.length > before);
    return this.lines[before];
  }

  stop(): Promise<void> {
    if (this.child.exitCode !== null || this.child.signalCode !== null) return Promise.resolve();
    return new Promise((resolve) => {
      this.child.once("exit", () => resolve());
      this.child.kill("SIGTERM");
    });
  }
}
