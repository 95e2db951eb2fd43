import { describe, expect, it } from "vitest";
import { cloneDefaultSettings, type AppSettings } from "../settings/model";
import type { Capture } from "./records";
import { SuggestionRunner } from "./runner";

const settings: AppSettings = {
  ...cloneDefaultSettings(),
  mode: "hybrid",
  contextConsent: true,
  autoConsent: true,
  allowApps: ["notes.exe"],
};

function capture(passage = "The results were very good.", start = 17, end = 26): Capture {
  return {
    app: "notes.exe",
    passage,
    start,
    end,
    sensitive: false,
    editable: true,
    createdAt: Date.now(),
    canApply: true,
  };
}

/** A task the test finishes by hand; it records the signal it was given. */
function controllable<T = string>() {
  let finish!: (value: T) => void;
  let fail!: (failure: unknown) => void;
  const started: AbortSignal[] = [];
  const task = (signal: AbortSignal) => {
    started.push(signal);
    return new Promise<T>((resolve, reject) => {
      finish = resolve;
      fail = reject;
    });
  };
  return { task, started, finish: (value: T) => finish(value), fail: (failure: unknown) => fail(failure) };
}

const immediate = (value: string) => async () => value;

describe("SuggestionRunner", () => {
  it("yields the task's result and notes the capture as the last one", async () => {
    const runner = new SuggestionRunner();
    await expect(runner.run("manual", capture(), settings, immediate("result"))).resolves.toBe("result");
    expect(runner).toMatchObject({ generation: 1, last: "notes.exe|The results were very good.|17|26", manual: false });
  });

  it("refuses an ineligible capture without touching the run in flight", async () => {
    const runner = new SuggestionRunner();
    const first = controllable();
    const running = runner.run("manual", capture(), settings, first.task);
    await expect(runner.run("manual", { ...capture(), sensitive: true }, settings, immediate("x"))).rejects.toThrow(
      "Text capture blocked by privacy or selection rules.",
    );
    expect(first.started[0].aborted).toBe(false);
    expect(runner).toMatchObject({ generation: 1, manual: true });
    first.finish("kept");
    await expect(running).resolves.toBe("kept");
  });

  it("lets a newer run supersede an older one: aborted, and its outcome dropped, success or failure", async () => {
    const runner = new SuggestionRunner();
    const a = controllable();
    const b = controllable();
    const older = runner.run("manual", capture(), settings, a.task);
    const newer = runner.run("manual", capture("Another very good line.", 8, 17), settings, b.task);
    expect(a.started[0].aborted).toBe(true);
    a.fail(new Error("Request aborted."));
    b.finish("newer");
    await expect(older).resolves.toBeNull();
    await expect(newer).resolves.toBe("newer");
  });

  it("gives manual runs priority: an automatic run yields nothing while one is in flight", async () => {
    const runner = new SuggestionRunner();
    const manual = controllable();
    const running = runner.run("manual", capture(), settings, manual.task);
    const auto = controllable();
    await expect(
      runner.run("automatic", capture("Another very good line.", 8, 17), settings, auto.task),
    ).resolves.toBeNull();
    expect(auto.started).toHaveLength(0);
    expect(manual.started[0].aborted).toBe(false);
    manual.finish("manual");
    await expect(running).resolves.toBe("manual");
  });

  it("lets a manual run abort an automatic one", async () => {
    const runner = new SuggestionRunner();
    const auto = controllable();
    const automatic = runner.run("automatic", capture(), settings, auto.task);
    const manual = runner.run("manual", capture(), settings, immediate("manual"));
    expect(auto.started[0].aborted).toBe(true);
    auto.finish("late");
    await expect(automatic).resolves.toBeNull();
    await expect(manual).resolves.toBe("manual");
  });

  it.each<[string, (runner: SuggestionRunner) => Promise<unknown>]>([
    ["succeeded", (r) => r.run("automatic", capture(), settings, immediate("done"))],
    [
      "was cancelled",
      async (r) => {
        void r.run("automatic", capture(), settings, controllable().task);
        r.cancel();
      },
    ],
    [
      "was superseded by a manual run of it",
      async (r) => {
        void r.run("automatic", capture(), settings, controllable().task);
        await r.run("manual", capture(), settings, immediate("x"));
      },
    ],
  ])("does not send the last capture again automatically after it %s", async (_, before) => {
    const runner = new SuggestionRunner();
    await before(runner);
    const again = controllable();
    await expect(runner.run("automatic", capture(), settings, again.task)).resolves.toBeNull();
    expect(again.started).toHaveLength(0);
  });

  it("sends the same capture again manually, and automatically after a different one", async () => {
    const runner = new SuggestionRunner();
    await runner.run("automatic", capture(), settings, immediate("first"));
    await expect(runner.run("manual", capture(), settings, immediate("manual"))).resolves.toBe("manual");
    await runner.run("automatic", capture("Another very good line.", 8, 17), settings, immediate("other"));
    await expect(runner.run("automatic", capture(), settings, immediate("again"))).resolves.toBe("again");
  });

  it("forgets the last capture when its run fails while current, so it goes out again", async () => {
    const runner = new SuggestionRunner();
    await expect(
      runner.run("automatic", capture(), settings, () =>
        Promise.reject(new Error("Quillory took too long. Try again.")),
      ),
    ).rejects.toThrow("too long");
    expect(runner.last).toBe("");
    await expect(runner.run("automatic", capture(), settings, immediate("retried"))).resolves.toBe("retried");
  });

  it("cancel aborts the request, voids its outcome and keeps last", async () => {
    const runner = new SuggestionRunner();
    const a = controllable();
    const running = runner.run("manual", capture(), settings, a.task);
    runner.cancel();
    expect(a.started[0].aborted).toBe(true);
    expect(runner).toMatchObject({ generation: 2, manual: false, last: "notes.exe|The results were very good.|17|26" });
    a.fail(new Error("Request aborted."));
    await expect(running).resolves.toBeNull();
    runner.cancel();
    expect(runner.generation).toBe(3);
  });

  it("leaves manual to a newer run when an older one ends", async () => {
    const runner = new SuggestionRunner();
    const a = controllable();
    const b = controllable();
    const older = runner.run("manual", capture(), settings, a.task);
    const newer = runner.run("manual", capture(), settings, b.task);
    a.finish("old");
    await older;
    expect(runner.manual).toBe(true);
    b.finish("new");
    await newer;
    expect(runner.manual).toBe(false);
  });
});
