// The assistant window on a desktop of two monitors side by side, the second
// one at twice the scale: its frame lands in the corner of the monitor that
// holds the selection, or at the selection, in that monitor's physical pixels.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { cloneDefaultSettings } from "../../web/settings/model";
import { invoke } from "./support/desktop";
import { Program } from "./support/program";
import { TargetField } from "./support/targetField";
import { MONITORS, TwoMonitorDesktop, type Monitor } from "./support/twoMonitors";
import { ASSISTANT_TITLE, isShown, onlyWindow } from "./support/windows";
import * as x11 from "./support/x11";

const FIELD = { app: "notes.exe", text: "The results were very good.", start: 17, end: 26 };
const [LEFT, RIGHT] = MONITORS;

let desktop: TwoMonitorDesktop;
let target: TargetField;
let program: Program;

beforeAll(async () => {
  desktop = await TwoMonitorDesktop.start();
  desktop.use();
  target = TargetField.create(FIELD);
  program = await Program.start({
    env: { ...target.env, QT_SCREEN_SCALE_FACTORS: MONITORS.map((m) => `${m.name}=${m.scale}`).join(";") },
  });
});
afterAll(async () => {
  await program?.stop();
  target?.remove();
  await desktop?.stop();
});

/** The place of the frame's top-left corner that the placement's arithmetic gives on that monitor. */
function expected(monitor: Monitor, outer: x11.Geometry, anchor: { x: number; y: number } | null) {
  const lo = { x: monitor.x + 12, y: monitor.y + 12 };
  const hi = {
    x: Math.max(lo.x, monitor.x + monitor.width - outer.width - 12),
    y: Math.max(lo.y, monitor.y + monitor.height - outer.height - 40),
  };
  const at = anchor ?? hi;
  return { x: Math.min(Math.max(at.x, lo.x), hi.x), y: Math.min(Math.max(at.y, lo.y), hi.y) };
}

// In this order: the window starts on the first monitor, is placed on the second
// one three times (the last near its far corner) and comes back to the first, each
// time from hidden; then, still shown, it goes over to the second monitor (to a place
// that no logical pixel there names) and back.
const CASES = [
  { mode: "near-selection", anchor: { x: 600, y: 300 }, monitor: LEFT, from: "hidden" },
  { mode: "corner", anchor: { x: 2400, y: 900 }, monitor: RIGHT, from: "hidden" },
  { mode: "near-selection", anchor: { x: 2300, y: 200 }, monitor: RIGHT, from: "hidden" },
  { mode: "near-selection", anchor: { x: 4400, y: 1400 }, monitor: RIGHT, from: "hidden" },
  { mode: "near-selection", anchor: { x: 100, y: 1000 }, monitor: LEFT, from: "hidden" },
  { mode: "near-selection", anchor: { x: 3000, y: 701 }, monitor: RIGHT, from: "shown" },
  { mode: "corner", anchor: { x: 700, y: 500 }, monitor: LEFT, from: "shown" },
] as const;

describe("the assistant window on monitors of different scale", () => {
  it.each(CASES)(
    "$mode with the selection at ($anchor.x, $anchor.y) lands on the $monitor.name monitor, from $from",
    async ({ mode, anchor, monitor, from }) => {
      const { main } = await program.pages();
      const settings = { ...cloneDefaultSettings(), floating: mode };
      expect(await invoke(main, "settings_set", { settings })).toEqual({ ok: true, value: null });
      const id = onlyWindow(ASSISTANT_TITLE);
      if (from === "hidden") {
        await invoke(main, "hide_assistant");
        await x11.waitFor("the assistant window to hide", () => !isShown(ASSISTANT_TITLE, id));
      } else {
        expect(isShown(ASSISTANT_TITLE, id)).toBe(true);
      }

      target.field = { ...FIELD, anchorX: anchor.x, anchorY: anchor.y };
      x11.key("ctrl+shift+m");
      // Where the frame is once it has stayed put for a moment, and where it belongs with its size then.
      let last: x11.Geometry | null = null;
      const placed = await x11
        .waitFor(`the assistant window on the ${monitor.name} monitor`, () => {
          if (!isShown(ASSISTANT_TITLE, id)) return null;
          const before = last;
          last = x11.outerGeometry(id);
          const want = expected(monitor, last, mode === "near-selection" ? anchor : null);
          const settled = JSON.stringify(before) === JSON.stringify(last);
          return settled && last.x === want.x && last.y === want.y && last;
        })
        .catch((e) => {
          throw new Error(`${e.message}: the frame is at ${JSON.stringify(last)}`);
        });
      // The window's own size in that monitor's pixels, and wholly on that monitor.
      const inside = x11.geometry(id);
      expect([inside.width, inside.height]).toEqual([410 * monitor.scale, 560 * monitor.scale]);
      expect(placed.x + placed.width).toBeLessThanOrEqual(monitor.x + monitor.width);
      expect(placed.y + placed.height).toBeLessThanOrEqual(monitor.y + monitor.height);
      if (monitor === RIGHT && anchor.x === 2400) x11.screenshot(`assistant-two-monitors-${mode}`);
    },
  );
});
