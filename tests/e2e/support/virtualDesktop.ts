// A virtual desktop of a test's own, beside the suite's (scripts/lib/desktop.sh): an X
// server and a window manager, and a tray host from the start or only once the test
// starts one. The x11 helpers, and the programs the test starts, act on it while it is
// the current display (`use`).
import { execFileSync, spawn, type ChildProcess } from "node:child_process";
import { waitFor } from "./x11";

export interface DesktopOptions {
  width: number;
  height: number;
  /** A notification area from the start; without it, none until `startTrayHost`. */
  trayHost: boolean;
  /** Runs against the new X server before the window manager starts. */
  prepare?: (env: NodeJS.ProcessEnv) => void;
}

const TRAYER = [
  "--edge",
  "top",
  "--align",
  "right",
  "--widthtype",
  "request",
  "--height",
  "24",
  "--SetDockType",
  "true",
];

export class VirtualDesktop {
  private readonly children: ChildProcess[] = [];
  private previous: string | undefined;

  private constructor(readonly display: string) {}

  static async start(options: DesktopOptions): Promise<VirtualDesktop> {
    const server = spawn(
      "Xvfb",
      ["-displayfd", "3", "-screen", "0", `${options.width}x${options.height}x24`, "-noreset", "-nolisten", "tcp"],
      { stdio: ["ignore", "ignore", "ignore", "pipe"] },
    );
    let number = "";
    server.stdio[3]!.on("data", (d) => (number += String(d)));
    await waitFor("the X server", () => number.includes("\n"));
    const desktop = new VirtualDesktop(`:${number.trim()}`);
    desktop.children.push(server);

    options.prepare?.(desktop.env);
    desktop.children.push(spawn("openbox", [], { env: desktop.env, stdio: "ignore" }));
    await waitFor("the window manager", () => {
      try {
        return execFileSync("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"], {
          env: desktop.env,
          encoding: "utf8",
        }).includes("window id");
      } catch {
        return false;
      }
    });
    if (options.trayHost) desktop.startTrayHost();
    return desktop;
  }

  get env(): NodeJS.ProcessEnv {
    return { ...process.env, DISPLAY: this.display };
  }

  startTrayHost(): void {
    this.children.push(spawn("trayer", TRAYER, { env: this.env, stdio: "ignore" }));
  }

  /** Makes this the display of the x11 helpers (and of what the test starts) until `stop`. */
  use(): void {
    this.previous = process.env.DISPLAY;
    process.env.DISPLAY = this.display;
  }

  async stop(): Promise<void> {
    if (this.previous !== undefined) process.env.DISPLAY = this.previous;
    for (const child of this.children.reverse()) {
      if (child.exitCode !== null || child.signalCode !== null) continue;
      const ended = new Promise((resolve) => child.once("exit", resolve));
      child.kill("SIGTERM");
      await ended;
    }
  }
}
