/** The text a failure shows: an error object's message, else the given text (native failures arrive as plain texts). */
export function failureText(failure: unknown, otherwise: string = String(failure)): string {
  return failure instanceof Error ? failure.message : otherwise;
}
