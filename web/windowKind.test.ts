import { describe, expect, it } from "vitest";
import { isAssistantAddress } from "./windowKind";

describe("isAssistantAddress", () => {
  it.each([
    ["?assistant=1", true],
    ["?assistant", true],
    ["?assistant=", true],
    ["?assistant=0", true],
    ["?x=1&assistant=false", true],
    ["", false],
    ["?", false],
    ["?assistants=1", false],
    ["?Assistant=1", false],
  ])("%j → %s", (search, expected) => {
    expect(isAssistantAddress(search)).toBe(expected);
  });
});
