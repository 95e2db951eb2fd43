// The text field of another application, as the stand-in bridge in its field mode plays it: the
// field lives in the scenario file, which each bridge run reads and writes back, and every run
// is recorded.
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export interface Field {
  app: string;
  text: string;
  /** The selection in UTF-16 code units; none without both. */
  start?: number;
  end?: number;
  [member: string]: unknown;
}

export class TargetField {
  private constructor(private readonly folder: string) {}

  static create(field: Field): TargetField {
    const target = new TargetField(mkdtempSync(join(tmpdir(), "quillory-target-")));
    target.write({ field, record: join(target.folder, "runs") });
    return target;
  }

  /** The environment that points the stand-in bridge at this field. */
  get env(): Record<string, string> {
    return { QUILLORY_BRIDGE_SCENARIO: join(this.folder, "scenario.json") };
  }

  get field(): Field {
    return this.read().field as Field;
  }

  /** The commands of every bridge run so far, in order. */
  commands(): string[] {
    const runs = join(this.folder, "runs");
    if (!existsSync(runs)) return [];
    return readFileSync(runs, "utf8")
      .split("\n")
      .filter(Boolean)
      .map((line) => JSON.parse(JSON.parse(line).request ?? "{}").command as string);
  }

  remove(): void {
    rmSync(this.folder, { recursive: true, force: true });
  }

  private read(): Record<string, unknown> {
    return JSON.parse(readFileSync(this.env.QUILLORY_BRIDGE_SCENARIO, "utf8"));
  }

  private write(scenario: Record<string, unknown>): void {
    writeFileSync(this.env.QUILLORY_BRIDGE_SCENARIO, JSON.stringify(scenario));
  }
}
