import { describe, expect, it } from "vitest";
import { makeAbortError } from "../service/errors";
import { testPage } from "../testing/testPage";
import { runAction } from "./runAction";

describe("runAction", () => {
  it("is busy while the task runs and clears the status line first", async () => {
    const { page } = testPage();
    page.state.set({ statusText: "Old news." });
    let during: unknown;
    await runAction(page, async () => {
      during = { ...page.state.get() };
    });
    expect(during).toMatchObject({ busy: true, statusText: "" });
    expect(page.state.get()).toMatchObject({ busy: false, statusText: "" });
  });

  it.each([
    ["an error object", new Error("Request failed."), "Request failed."],
    ["a native failure text", "Invalid shortcut", "Invalid shortcut"],
    ["a cancellation", makeAbortError(), ""],
  ])("shows %s as %j", async (_, failure, status) => {
    const { page } = testPage();
    await runAction(page, () => Promise.reject(failure));
    expect(page.state.get()).toMatchObject({ busy: false, statusText: status });
  });
});
