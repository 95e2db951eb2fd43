// A second virtual desktop whose one X screen is split into two monitors side
// by side, with a window manager and a tray host, for the program's placement
// on monitors of different sizes and scales. The x11 helpers act on it while it
// is the current display (`use`).
import { execFileSync, spawn, type ChildProcess } from "node:child_process";
import { waitFor } from "./x11";

export interface Monitor {
  name: string;
  x: number;
  y: number;
  width: number;
  height: number;
  scale: number;
}

// Physical pixels; the second one taller, so that the two differ on each axis.
export const MONITORS: Monitor[] = [
  { name: "LEFT", x: 0, y: 0, width: 1920, height: 1080, scale: 1 },
  { name: "RIGHT", x: 1920, y: 0, width: 2560, height: 1440, scale: 2 },
];

export class TwoMonitorDesktop {
  private readonly children: ChildProcess[] = [];
  private previous: string | undefined;

  private constructor(readonly display: string) {}

  static async start(): Promise<TwoMonitorDesktop> {
    const width = Math.max(...MONITORS.map((m) => m.x + m.width));
    const height = Math.max(...MONITORS.map((m) => m.y + m.height));
    const server = spawn(
      "Xvfb",
      ["-displayfd", "3", "-screen", "0", `${width}x${height}x24`, "-noreset", "-nolisten", "tcp"],
      {
        stdio: ["ignore", "ignore", "ignore", "pipe"],
      },
    );
    let number = "";
    server.stdio[3]!.on("data", (d) => (number += String(d)));
    await waitFor("the second X server", () => number.includes("\n"));
    const desktop = new TwoMonitorDesktop(`:${number.trim()}`);
    desktop.children.push(server);

    const env = { ...process.env, DISPLAY: desktop.display };
    for (const [i, m] of MONITORS.entries()) {
      // Millimetres in proportion, so that each monitor reports the same density.
      const geometry = `${m.width}/${Math.round(m.width / 4)}x${m.height}/${Math.round(m.height / 4)}+${m.x}+${m.y}`;
      execFileSync(
        "xrandr",
        ["--setmonitor", `${i === 0 ? "*" : ""}${m.name}`, geometry, i === 0 ? "screen" : "none"],
        {
          env,
          timeout: 10_000,
        },
      );
    }
    desktop.children.push(spawn("openbox", [], { env, stdio: "ignore" }));
    await waitFor("the second window manager", () => {
      try {
        return execFileSync("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"], { env, encoding: "utf8" }).includes(
          "window id",
        );
      } catch {
        return false;
      }
    });
    desktop.children.push(
      spawn(
        "trayer",
        ["--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24", "--SetDockType", "true"],
        {
          env,
          stdio: "ignore",
        },
      ),
    );
    return desktop;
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
