// A run of command calls and bridge exchanges from the page leaves the program with the
// descriptors and threads it had before: every bridge process, pipe and reader thread is
// accounted for. (The long run and its memory figures are bench/soak_bench.)
import { readdirSync } from "node:fs";
import type { Page } from "playwright-core";
import { afterEach, describe, expect, it } from "vitest";
import { Program } from "./support/program";
import { TargetField } from "./support/targetField";
import { waitFor } from "./support/x11";

let program: Program | null = null;
let target: TargetField | null = null;

afterEach(async () => {
  await program?.stop();
  program = null;
  target?.remove();
  target = null;
});

function held(pid: number) {
  return { descriptors: readdirSync(`/proc/${pid}/fd`).length, threads: readdirSync(`/proc/${pid}/task`).length };
}

/** Cheap commands, then bridge exchanges (status and capture) one after another; the last capture's passage. */
function exercise(page: Page, calls: number, exchanges: number): Promise<unknown> {
  return page.evaluate(
    async ([calls, exchanges]) => {
      const desktop = (window as unknown as { quilloryDesktop: { invoke(n: string, a: unknown): Promise<unknown> } })
        .quilloryDesktop;
      for (let i = 0; i < calls; i++) await desktop.invoke(i % 2 ? "plugin:app|version" : "settings_get", {});
      let capture: unknown = null;
      for (let i = 0; i < exchanges; i++) {
        if (i % 2) capture = await desktop.invoke("capture_text", { kind: "manual" });
        else await desktop.invoke("native_status", {});
      }
      return (capture as { passage?: string } | null)?.passage;
    },
    [calls, exchanges] as const,
  );
}

describe("resources over many calls", () => {
  it("returns to its descriptors and threads after command calls and bridge exchanges", async () => {
    target = TargetField.create({ app: "editor", text: "The quick brown fox", start: 4, end: 9 });
    program = await Program.start({ env: target.env });
    const { main } = await program.pages();
    const pid = program.child.pid!;

    expect(await exercise(main, 100, 20)).toBe("The quick brown fox");
    const baseline = held(pid);
    expect(await exercise(main, 500, 100)).toBe("The quick brown fox");

    expect(target.commands()).toHaveLength(120);
    // Bridge processes end within their bound; the counts then come back.
    const back = async () => {
      const now = held(pid);
      return now.descriptors <= baseline.descriptors && now.threads <= baseline.threads;
    };
    await waitFor("the descriptors and threads to return to their baseline", back, 10_000).catch(() => {});
    const now = held(pid);
    expect(now.descriptors).toBeLessThanOrEqual(baseline.descriptors);
    expect(now.threads).toBeLessThanOrEqual(baseline.threads);
  });
});
