// The program's two windows as the desktop shows them.
import * as x11 from "./x11";

export const MAIN_TITLE = "Quillory — A word closer";
export const ASSISTANT_TITLE = "Quillory Assistant";
// The virtual desktop's one screen (scripts/lib/desktop.sh).
const SCREEN = { width: 1920, height: 1080 };

/** The one window with the title, mapped or not. */
export function onlyWindow(title: string): string {
  const ids = x11.windowsTitled(title);
  if (ids.length !== 1) throw new Error(`${ids.length} windows titled ${title}`);
  return ids[0];
}

export const isShown = (title: string, id: string) => x11.windowsTitled(title, true).includes(id);

/** Where the assistant window's frame belongs on the screen: the bottom-right corner within the margins. */
export function corner(outer: x11.Geometry): { x: number; y: number } {
  return { x: SCREEN.width - outer.width - 12, y: SCREEN.height - outer.height - 40 };
}

/** Where the assistant window's frame belongs beside a selection's anchor: at it, kept within the margins. */
export function besideAnchor(outer: x11.Geometry, anchor: { x: number; y: number }): { x: number; y: number } {
  const far = corner(outer);
  return { x: Math.min(Math.max(anchor.x, 12), far.x), y: Math.min(Math.max(anchor.y, 12), far.y) };
}

/** Waits for the assistant window to be shown and to have settled where the window manager put it. */
export async function shownAssistant(id: string): Promise<x11.Geometry> {
  await x11.waitFor("the assistant window to show", () => isShown(ASSISTANT_TITLE, id));
  await new Promise((r) => setTimeout(r, 300));
  return x11.outerGeometry(id);
}

/** The process whose window it is. */
export const pidOf = (id: string) => Number(/= (\d+)/.exec(x11.property(id, "_NET_WM_PID") ?? "")?.[1]);

/** The process id of a program that restart_app started in place of the process `before`, once its main window shows. */
export async function restartedProgram(before: number): Promise<number> {
  const [fresh] = await x11.waitFor(
    "the new program's main window",
    () => {
      const ids = x11.windowsTitled(MAIN_TITLE, true).filter((id) => pidOf(id) !== before);
      return ids.length > 0 && ids;
    },
    30_000,
  );
  return pidOf(fresh);
}

/** Ends a program that is not a child of the test (one that restart_app started) by its process id. */
export async function endProcess(pid: number): Promise<void> {
  const running = () => {
    try {
      process.kill(pid, 0);
      return true;
    } catch {
      return false;
    }
  };
  process.kill(pid, "SIGTERM");
  await x11.waitFor("the restarted program to end", () => !running());
}
