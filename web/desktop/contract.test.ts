// The page's command table against the one the program's build writes: the same command names,
// each with the same argument keys.
import { existsSync, readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { commandArgumentKeys } from "./contract";

function programTable(): Record<string, string[]> {
  const file = process.env.QUILLORY_COMMAND_TABLE;
  if (!file || !existsSync(file)) {
    throw new Error(
      `QUILLORY_COMMAND_TABLE names no file (${file ?? "unset"}): build the program's command table with ` +
        "`scripts/build build/test --target command_table_json` and point the variable at " +
        "build/test/generated/commands.json (`scripts/test page` does both)",
    );
  }
  return (JSON.parse(readFileSync(file, "utf8")) as { commands: Record<string, string[]> }).commands;
}

describe("the page's command table", () => {
  it("names every command the program answers, with the argument keys it reads", () => {
    const program = programTable();
    expect(Object.keys(commandArgumentKeys).sort()).toEqual(Object.keys(program).sort());
    for (const [name, keys] of Object.entries(commandArgumentKeys)) {
      expect({ [name]: [...keys].sort() }).toEqual({ [name]: program[name] });
    }
  });
});
