/** An error the user sees as it is; `status` 0 means the service gave no answer. */
export class ServiceError extends Error {
  constructor(
    readonly status: number,
    message: string,
    readonly retryAfter = 0,
  ) {
    super(message);
  }
}

/** The error of a cancelled request; every caller treats it as silence. */
export function makeAbortError(): Error {
  const error = new Error("Request aborted.");
  error.name = "AbortError";
  return error;
}

export function isAbortError(failure: unknown): boolean {
  return failure instanceof Error && failure.name === "AbortError";
}
