// A second virtual desktop whose one X screen is split into two monitors side
// by side, with a window manager and a tray host, for the program's placement
// on monitors of different sizes and scales. The x11 helpers act on it while it
// is the current display (`use`).
import { execFileSync } from "node:child_process";
import { VirtualDesktop } from "./virtualDesktop";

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

export type TwoMonitorDesktop = VirtualDesktop;

export const TwoMonitorDesktop = {
  start(): Promise<VirtualDesktop> {
    return VirtualDesktop.start({
      width: Math.max(...MONITORS.map((m) => m.x + m.width)),
      height: Math.max(...MONITORS.map((m) => m.y + m.height)),
      trayHost: true,
      prepare: (env) => {
        for (const [i, m] of MONITORS.entries()) {
          // Millimetres in proportion, so that each monitor reports the same density.
          const geometry = `${m.width}/${Math.round(m.width / 4)}x${m.height}/${Math.round(m.height / 4)}+${m.x}+${m.y}`;
          execFileSync(
            "xrandr",
            ["--setmonitor", `${i === 0 ? "*" : ""}${m.name}`, geometry, i === 0 ? "screen" : "none"],
            { env, timeout: 10_000 },
          );
        }
      },
    });
  },
};
